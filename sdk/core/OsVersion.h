#pragma once
// OsVersion: the running kernel in the "linux 6.1.0" form the analytics and attribution services
// take (a name, a space, at most three dot-separated numbers of up to five digits).
#include <string>
#include <string_view>

namespace sdk {

struct OsVersion {
  // "6.1.0-18-amd64" gives "linux 6.1.0"; a release without leading digits gives "linux 0".
  static std::string FromRelease(std::string_view release);
  static std::string Current();  // from uname
};

}  // namespace sdk
