#pragma once
// TweenManager: the tween scheduler of one Engine: a pool of tweens and sequences advanced once
// per frame in FramePhase::Tweens (after Animation, before LateUpdate). The public API (DOTween,
// Tween, the shortcuts) goes through current(); this header is for those front ends and for tests.
//
// Rules:
// - It is the engine's Tweens subsystem, made with the engine and dropped after its objects are
//   destroyed; current() is that of Engine::current(). Handles of a dropped scheduler read dead.
// - Storage is pooled in chunks whose addresses never move: a callback may make or kill tweens
//   while the scheduler walks them. Dead slots are recycled after the frame's walk.
// - No heap allocation per frame; none per tween made once the pool has grown, as long as
//   callbacks and accessors capture no more than two pointers (std::function's inline buffer).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;
class Object;
struct TweenAdapter;

enum class TweenKind : uint8_t {
  Float,
  Int,
  Vector2,
  Vector3,
  Vector4,
  Color,
  VirtualFloat,
  Interval,  // delayed calls: time passes, nothing is written
  Sequence,
  Position,
  LocalPosition,
  PositionAxis,       // mode = axis
  LocalPositionAxis,  // mode = axis
  Scale,
  ScaleAxis,    // mode = axis
  Rotate,       // mode = RotateMode
  LocalRotate,  // mode = RotateMode
  RotateQuaternion,
  LocalRotateQuaternion,
  Path,
  LocalPath,
  Jump,
  LocalJump,
  ShakePosition,
  ShakeRotation,
  ShakeScale,
  PunchPosition,
  PunchRotation,
  PunchScale,
  Adapted,  // a value of another module's type, through its TweenAdapter (in the accessor pool)
};

namespace tween_detail {

// An enum kept in one byte, read and written as the enum.
template <class E>
class Byte {
 public:
  constexpr Byte(E value) : _value(uint8_t(value)) {}  // NOLINT: implicit by design
  constexpr operator E() const { return E(_value); }   // NOLINT
 private:
  uint8_t _value;
};

// Pooled tween state. The first cache line holds what every frame's walk reads and writes; the
// second what it reads (kind, ease, liveness, the typed setter); the rest is touched at start,
// at loop ends and by control calls.
struct alignas(64) Core {
  double position = 0;         // seconds played, loops included (of the delay until it is over)
  double duration = 0;         // one loop (a speed until start when speed based)
  double inverseDuration = 0;  // 1 / duration, set at start
  Vector4 from{0.0f};
  Vector4 change{0.0f};
  int32_t completedLoops = 0;
  uint16_t flags = 0;
  uint16_t callbacks = 0;

  void* subject = nullptr;  // what the kind writes (a Transform*, an adapter's subject)
  // The typed setter (std::function<void(T)>* of the kind's T, in the sink pool), set at start;
  // null when the tween has none.
  void* sink = nullptr;
  const detail::Liveness* subjectLife = nullptr;
  const detail::Liveness* targetLife = nullptr;
  float overshoot = 1.70158f;
  float period = 0;
  uint32_t uid = 0;              // 0: free slot
  uint32_t parent = UINT32_MAX;  // owning sequence's slot
  int32_t loops = 1;
  TweenKind kind = TweenKind::Float;
  Byte<Ease> ease = Ease::OutQuad;
  Byte<LoopType> loopType = LoopType::Restart;
  uint8_t mode = 0;
  double delay = 0;
};
static_assert(sizeof(Core) == 128);

template <class T>
struct Accessor {
  std::function<T()> getter;
  std::function<void(T)> setter;
};
// An accessor-based kind's getter and setter, a virtual float's update, or an adapted kind's
// adapter (a constant of the module that made the tween).
using AnyAccessor = std::variant<std::monostate, Accessor<float>, Accessor<int>, Accessor<Vector2>,
                                 Accessor<Vector3>, Accessor<Vector4>, Accessor<Color>,
                                 std::function<void(float)>, const TweenAdapter*>;

// A started tween's setter, moved out of its accessor so the per-frame walk reads a dense array.
using AnySink = std::variant<std::monostate, std::function<void(float)>,
                             std::function<void(Vector2)>, std::function<void(Vector3)>,
                             std::function<void(Vector4)>, std::function<void(Color)>>;

struct Step {
  double at = 0;
  double length = 0;           // the tween's whole length, loops included
  uint32_t slot = UINT32_MAX;  // UINT32_MAX: a callback step
  std::function<void()> callback;
};

// Cold state: touched at start, at callbacks and for the rarer kinds.
struct Extra {
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill, call;
  std::shared_ptr<const detail::Liveness> subjectLife, targetLife;
  AnimationCurve curve;
  std::string id;
  const Object* target = nullptr;  // SetTarget's object (or the shortcut's), for Kill(target)
  Vector4 end{0.0f};               // the end value as given (relative or not)
  float givenDuration = 0;         // as made: a speed for speed-based tweens
  // Paths: waypoints (start included once started) and cumulative lengths.
  std::vector<Vector3> path;
  std::vector<float> pathLengths;
  uint8_t pathType = 0;
  // Shakes, punches, jumps.
  Vector3 strength{0.0f};
  float randomness = 0;  // shakes: degrees; punches: elasticity
  float jumpPower = 0;
  int points = 2;  // shakes/punches: stretches; jumps: hops
  uint32_t seed = 0;
  bool fadeOut = true;
  // Sequences.
  std::vector<Step> steps;
  double lastAppendAt = 0;
  double seqPosition = -1;  // position within the current loop last rendered; -1 before any
  int seqLoop = 0;
};

// Chunked pool: element addresses never move.
template <class T>
class ChunkPool {
 public:
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunk = 1u << kChunkBits;
  T& operator[](uint32_t i) { return _chunks[i >> kChunkBits][i & (kChunk - 1)]; }
  const T& operator[](uint32_t i) const { return _chunks[i >> kChunkBits][i & (kChunk - 1)]; }
  uint32_t size() const { return uint32_t(_chunks.size()) * kChunk; }
  void Grow() { _chunks.push_back(std::make_unique<T[]>(kChunk)); }

 private:
  std::vector<std::unique_ptr<T[]>> _chunks;
};

}  // namespace tween_detail

class TweenManager : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Tweens;
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  std::string_view name() const override { return "TweenManager"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase phase) override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A float length counts as the decimal it was written as (a float is up to 2^-24 above or
  // below it; this lands below): 0.1 s on a 1/60 s clock is 6 frames, and ten 0.1 s steps in a
  // row end on frame 60.
  static double Seconds(float seconds);

  static TweenManager& Of(Engine& engine);
  // The scheduler of Engine::current(); null (logged) with no engine.
  static TweenManager* current();
  // The same, null without a word when no engine runs.
  static TweenManager* currentIfMade();

  // -- Making tweens (front ends). --
  Tween Create(TweenKind kind, double duration, void* subject, const Object* target);
  engine::Sequence CreateSequence();
  tween_detail::Core* Find(const Tween& tween);
  tween_detail::Extra& ExtraOf(const Tween& tween) { return _extra[tween._slot]; }
  tween_detail::AnyAccessor& AccessorOf(const Tween& tween) { return _access[tween._slot]; }
  // Binds the tween to `target` (kill by target, killed when it dies); asSubject also makes it
  // the object a built-in kind writes to, checked before every write.
  void SetTargetLife(uint32_t slot, const Object* target, bool asSubject);

  // -- Frame. --
  void Update(double deltaTime, double unscaledDeltaTime);

  // -- Control (Tween's calls land here). --
  void Kill(const Tween& tween, bool complete);
  void Complete(const Tween& tween);
  void Restart(const Tween& tween, bool includeDelay);
  void Goto(const Tween& tween, double position, bool andPlay);
  void SetPlaying(const Tween& tween, bool playing);
  enum class StepPlace { Append, Join, Insert };
  bool AddStep(const Tween& sequence, double at, Tween child, StepPlace place);
  void AddCallbackStep(const Tween& sequence, double at, std::function<void()> callback,
                       bool append);
  void AddInterval(const Tween& sequence, double seconds, bool prepend);

  // -- Filtered operations (DOTween's statics). --
  int KillWhere(const Object* target, const std::string* id, bool complete);
  int CompleteWhere(const Object* target);
  bool IsTweening(const Object* target) const;
  int TotalPlaying() const;
  int TotalActive() const;
  void Clear();
  size_t poolSize() const { return _cores.size(); }

 private:
  using Core = tween_detail::Core;
  using Extra = tween_detail::Extra;

  uint32_t Acquire();
  void Release(uint32_t slot);
  void Compact();
  bool QuickSequence(uint32_t slot, Core& core, double position, bool fireCallbacks);
  void Advance(uint32_t slot, double dt);
  bool Startup(uint32_t slot);
  void GotoPosition(uint32_t slot, double position, bool fireCallbacks);
  void Render(uint32_t slot, int loop, double inLoop, bool fireCallbacks);
  void RenderSequence(uint32_t slot, int loop, double inLoop, bool fireCallbacks);
  void SequenceMove(uint32_t slot, double from, double to, bool fireCallbacks);
  void ChildGoto(uint32_t child, double local, bool fireCallbacks);
  void Rewind(uint32_t slot);
  void MarkKilled(uint32_t slot, bool fireOnKill);
  bool TargetGone(const Core& core) const;
  void FireSlot(uint32_t slot, std::function<void()> Extra::*member);
  void FireStep(uint32_t slot, size_t step);
  Core* OpenSequence(const Tween& sequence);
  double FullDuration(const Core& core) const;

  Engine& _engine;
  tween_detail::ChunkPool<Core> _cores;
  tween_detail::ChunkPool<tween_detail::AnyAccessor> _access;
  tween_detail::ChunkPool<tween_detail::AnySink> _sinks;
  tween_detail::ChunkPool<Extra> _extra;
  std::vector<uint32_t> _free;
  std::vector<uint32_t> _active;  // top-level tweens and sequences, in creation order
  bool _updating = false;
  int _firing = 0;      // callbacks running: slots are not recycled under them
  bool _dirty = false;  // killed or nested tweens wait in _active for Compact
};

}  // namespace engine
