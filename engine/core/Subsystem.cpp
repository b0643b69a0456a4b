#include "engine/core/Subsystem.h"

#include <array>

namespace engine {
namespace {

std::array<SubsystemMaker, kSubsystemSlotCount>& Makers() {
  static std::array<SubsystemMaker, kSubsystemSlotCount> makers{};
  return makers;
}

}  // namespace

SubsystemRegistration::SubsystemRegistration(SubsystemSlot slot, SubsystemMaker maker) {
  Makers()[size_t(slot)] = maker;
}

SubsystemMaker SubsystemRegistration::MakerOf(SubsystemSlot slot) {
  return Makers()[size_t(slot)];
}

}  // namespace engine
