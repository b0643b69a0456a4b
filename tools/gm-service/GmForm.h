#pragma once
// GmForm: the fields of one URL-encoded request body by name.
//
// Rules: DecodeForm splits at "&" and the first "=", turns "+" into a space and decodes %XX
// escapes; the first value of a repeated field counts. The body is read by the service itself,
// whatever its size (the HTTP library refuses to decode forms over 8 KiB, a limit compiled into
// it), so the service's body limit is the only one.
#include <map>
#include <string>

namespace tools {

using GmForm = std::map<std::string, std::string>;

GmForm DecodeForm(const std::string& body);

}  // namespace tools
