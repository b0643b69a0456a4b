#include "sdk/core/OsVersion.h"

#include <sys/utsname.h>

#include <cctype>

namespace sdk {

std::string OsVersion::FromRelease(std::string_view release) {
  std::string numbers;
  size_t at = 0;
  for (int part = 0; part < 3; ++part) {
    size_t digits = 0;
    while (at + digits < release.size() && digits < 5 &&
           std::isdigit(static_cast<unsigned char>(release[at + digits])))
      ++digits;
    if (digits == 0)
      break;
    if (part > 0)
      numbers += '.';
    numbers.append(release.substr(at, digits));
    at += digits;
    if (at >= release.size() || release[at] != '.')
      break;
    ++at;
  }
  return "linux " + (numbers.empty() ? std::string("0") : numbers);
}

std::string OsVersion::Current() {
  utsname name{};
  if (uname(&name) != 0)
    return FromRelease("");
  return FromRelease(name.release);
}

}  // namespace sdk
