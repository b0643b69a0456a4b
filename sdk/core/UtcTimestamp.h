#pragma once
// UtcTimestamp: "yyyy-mm-dd hh:mm:ss.SSS" in UTC, the event-time text of the engine-analytics and
// attribution services.
#include <cstdint>
#include <string>

namespace sdk {

std::string UtcTimestamp(int64_t unixMs);
// The same text appended to `out`, for payloads written as text.
void AppendUtcTimestamp(std::string& out, int64_t unixMs);

}  // namespace sdk
