#pragma once
// UrlPolicy: where an outside-service call may go. Calls carry keys and player data, so only
// https, or plain http to this machine (127.0.0.0/8, ::1, localhost, where the stand-ins run).
// engine::WebRequest applies the same rule with its own copy, private to engine/net.
#include <string>

namespace sdk::UrlPolicy {

bool IsLoopbackHost(const std::string& host);
bool IsAllowedUrl(const std::string& url);

}  // namespace sdk::UrlPolicy
