#pragma once
// Trace: what routines did and when ("name@frame:phase"); Alive: a local that tells whether the
// frame holding it still exists.
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "tests/engine/routines/FrameDriver.h"

namespace sc::test {

struct Trace {
  explicit Trace(const FrameDriver& d) : driver(&d) {}
  void operator()(const std::string& what) {
    lines.push_back(what + "@" + std::to_string(engine::Time::frameCount()) + ":" +
                    driver->phase());
  }
  const FrameDriver* driver;
  std::vector<std::string> lines;
};

struct Alive {
  explicit Alive(bool& f) : flag(&f) { f = true; }
  ~Alive() { *flag = false; }
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
  bool* flag;
};

}  // namespace sc::test
