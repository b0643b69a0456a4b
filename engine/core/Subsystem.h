#pragma once
// Subsystem: a service one engine owns (the physics world, the tween scheduler, ...). Each kind
// has one typed slot; an engine makes every subsystem linked into the program when it is made,
// in the written order of SubsystemSlot, and destroys them in reverse once its objects are gone.
// So the order of hooks within a frame never depends on which subsystem was touched first.
//
// A subsystem's module registers its maker with SC_REGISTER_SUBSYSTEM in the source file that
// defines the subsystem, so the maker is linked in whenever the subsystem is.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/FramePhase.h"

namespace engine {

class Engine;

// The creation order. Input comes before the subsystems that react to it; state that others
// read (render settings) comes first and goes last.
enum class SubsystemSlot : uint8_t {
  RenderSettings,  // sky, ambient light and fog of the scene
  PointerInput,    // InputPlatform: pointer events to the UI and handlers
  WebRequests,     // InputNetwork: the libcurl pump
  Physics,         // Physics: the Bullet world
  Animators,       // Animation: the animator scheduler
  Tweens,          // Tweens: the tween scheduler
  Graphics,        // the UI's draw order, read by the raycaster and the renderer
  Draw,            // RenderExtract: the scene as a draw list, when frames are wanted
  Gpu,             // RenderSubmit: the draw list through a front end's GPU device
};
inline constexpr size_t kSubsystemSlotCount = size_t(SubsystemSlot::Gpu) + 1;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual std::string_view name() const = 0;
  // The sub-phases Run is called for, once each per frame (Physics: per fixed step).
  virtual std::span<const FramePhase> phases() const { return {}; }
  virtual void Run(FramePhase) {}
};

using SubsystemMaker = std::unique_ptr<Subsystem> (*)(Engine&);

struct SubsystemRegistration {
  SubsystemRegistration(SubsystemSlot slot, SubsystemMaker maker);
  static SubsystemMaker MakerOf(SubsystemSlot slot);
};

}  // namespace engine

#define SC_SUBSYSTEM_CONCAT2(a, b) a##b
#define SC_SUBSYSTEM_CONCAT(a, b) SC_SUBSYSTEM_CONCAT2(a, b)
// SC_REGISTER_SUBSYSTEM(Type): Type has `static constexpr SubsystemSlot kSlot` and a constructor
// taking the Engine&.
#define SC_REGISTER_SUBSYSTEM(Type)                                                            \
  static const ::engine::SubsystemRegistration SC_SUBSYSTEM_CONCAT(scSubsystem_, __COUNTER__)( \
      Type::kSlot, [](::engine::Engine& engine) -> std::unique_ptr<::engine::Subsystem> {      \
        return std::unique_ptr<::engine::Subsystem>(new Type(engine));                         \
      })
