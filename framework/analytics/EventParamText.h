#pragma once
// EventParamText: an event parameter's value as text, culture-independent: absent "", flags
// "True" / "False", numbers in decimal (reals as short as reads back), texts as they are.
#include <string>

#include "sdk/api/EventParams.h"

namespace framework {

std::string EventParamText(const sdk::ParamValue& value);
// The same text appended to `out`, for ids built piece by piece.
void AppendEventParamText(std::string& out, const sdk::ParamValue& value);

}  // namespace framework
