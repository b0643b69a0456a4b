#pragma once
// UuidSource: version 4 UUIDs (lower-case, 36 characters) made without a system call, for the
// frame thread. engine::NewUuid reads the system's random device for every id; this one seeds a
// 64-bit generator from it once and then only computes. The seed's 256 bits keep two installs'
// sequences apart, which is all the service's deduplication needs.
#include <random>
#include <string>

namespace sdk {

class UuidSource {
 public:
  UuidSource();
  std::string Next();

 private:
  std::mt19937_64 _random;
};

}  // namespace sdk
