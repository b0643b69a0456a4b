#pragma once
// PointerInput: the raw pointer and key events of one Engine, fed by the front ends and the
// autoplay bot, turned once per frame (FramePhase::InputPlatform, before Update) into the polled
// state of Input and the routed events of the EventSystem.
//
//   auto& input = engine::PointerInput::For(engine);
//   input.Down(0, {540, 960});  // finger 0 at the screen centre
//   engine.loop().Step();       // Began, OnPointerDown...
//   input.Up(0, {540, 960});
//   engine.loop().Step();       // Ended, OnPointerUp, OnPointerClick...
//
// Rules:
// - One PointerInput per Engine, its PointerInput subsystem: it lives until the engine has
//   destroyed its objects. Positions are screen pixels (Screen::width x height, the render
//   resolution, as Unity's touches), origin bottom-left, +y up: a front end maps its surface
//   pixels with Screen::SurfaceToScreen. The root canvases are scaled onto the same pixels
//   (Canvas), so the event system's raycasts, Camera points and UI drags need no other mapping.
// - Events queue until the next frame's InputPlatform phase and are handled in order. One finger
// (or
//   key) changes phase at most once per frame: an Up queued after a Down of the same frame
//   waits for the next frame (so a tap is Began in one frame and Ended in the next), and so do
//   the events queued after it. Consecutive Moves of one finger merge into one (one drag call
//   per frame, as Unity's).
// - Down of a finger that is already down, and Move/Up of a finger that is not down, are
//   ignored, except that Move of an up finger 0 moves the hovering mouse (enter/exit).
// - With multi-touch off (Input::SetMultiTouchEnabled(false)) a finger that goes down while
//   another is down is ignored until it is lifted.
// - Cancel ends a finger without a click (phase Canceled).
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"
#include "engine/input/EventSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class Engine;

class PointerInput : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::PointerInput;
  // The input of `engine`; current() is that of Engine::current().
  static PointerInput& For(Engine& engine);
  static PointerInput& current();
  // Null when there is no engine.
  static PointerInput* currentOrNull();

  explicit PointerInput(Engine& engine);
  ~PointerInput() override;
  std::string_view name() const override { return "PointerInput"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase) override { ProcessFrame(); }
  PointerInput(const PointerInput&) = delete;
  PointerInput& operator=(const PointerInput&) = delete;

  void Down(int pointerId, Vector2 position);
  void Move(int pointerId, Vector2 position);
  void Up(int pointerId, Vector2 position);
  void Cancel(int pointerId);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Down then Up: a tap over two frames.
  void Tap(int pointerId, Vector2 position);
  size_t queuedCount() const { return _queue.size(); }

  EventSystem& eventSystem() { return _eventSystem; }

  // Polled state (Input reads these).
  const std::vector<Touch>& touches() const { return _touches; }
  bool multiTouchEnabled() const { return _multiTouchEnabled; }
  void SetMultiTouchEnabled(bool value) { _multiTouchEnabled = value; }
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return _mousePosition; }

  // Runs the InputPlatform phase now (the frame loop calls it; tests rarely need to).
  void ProcessFrame();

 private:
  enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp };
  struct RawEvent {
    Kind kind;
    int id;  // pointer id, or the key code
    Vector2 position;
  };
  struct KeyState {
    KeyCode key;
    bool held;
    bool down;  // this frame
    bool up;    // this frame
  };

  void BeginFrame();
  bool Handle(const RawEvent& event);  // false: leave it for the next frame
  bool HandlePointer(const RawEvent& event);
  bool HandleKey(const RawEvent& event);
  Touch* FindTouch(int id);
  KeyState& Key(KeyCode key);
  bool ChangedThisFrame(int id) const;
  bool KeyChangedThisFrame(KeyCode key) const;
  bool IsIgnored(int id) const;

  Engine& _engine;
  EventSystem _eventSystem;
  std::vector<RawEvent> _queue;
  std::vector<Touch> _touches;
  std::vector<int> _changedThisFrame;  // fingers that went down or up this frame
  std::vector<KeyCode> _keysChangedThisFrame;
  std::vector<int> _ignoredFingers;  // down while multi-touch was off
  std::vector<KeyState> _keys;
  bool _multiTouchEnabled = true;
  int _primaryFinger = -1;  // the finger that drives the mouse button
  bool _mouseHeld = false;  // the primary finger is down
  bool _mouseDown = false;
  bool _mouseUp = false;
  Vector2 _mousePosition{0, 0};
};

}  // namespace engine
