/*
 * Keeps one process-wide set of fact sources, built with the defaults on first use and replaced
 * whole.
 */
#include "engine/device/DeviceFacts.h"

namespace engine {
namespace {

DeviceFacts& current() {
  static DeviceFacts facts;
  return facts;
}

}  // namespace

const DeviceFacts& DeviceFacts::Current() {
  return current();
}

void DeviceFacts::Set(DeviceFacts facts) {
  current() = std::move(facts);
}

}  // namespace engine
