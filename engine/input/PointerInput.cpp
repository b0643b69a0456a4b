#include "engine/input/PointerInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"

namespace engine {

SC_REGISTER_SUBSYSTEM(PointerInput);

PointerInput& PointerInput::For(Engine& engine) {
  return engine.subsystem<PointerInput>();
}

std::span<const FramePhase> PointerInput::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::InputPlatform};
  return kPhases;
}

PointerInput& PointerInput::current() {
  return For(Engine::current());
}

PointerInput* PointerInput::currentOrNull() {
  Engine* engine = Engine::currentOrNull();
  return engine ? &For(*engine) : nullptr;
}

PointerInput::PointerInput(Engine& engine) : _engine(engine) {}

PointerInput::~PointerInput() = default;

void PointerInput::Down(int pointerId, Vector2 position) {
  _queue.push_back({Kind::Down, pointerId, position});
}

void PointerInput::Move(int pointerId, Vector2 position) {
  // Only the last queued event is merged, which keeps the order between fingers: moves of fingers
  // 0, 1, 0 stay three events. The skipped positions don't lose distance, as the delta is taken
  // from the touch's position when the event is handled.
  if (!_queue.empty() && _queue.back().kind == Kind::Move && _queue.back().id == pointerId) {
    _queue.back().position = position;
    return;
  }
  _queue.push_back({Kind::Move, pointerId, position});
}

void PointerInput::Up(int pointerId, Vector2 position) {
  _queue.push_back({Kind::Up, pointerId, position});
}

void PointerInput::Cancel(int pointerId) {
  _queue.push_back({Kind::Cancel, pointerId, {0, 0}});
}

void PointerInput::KeyDown(KeyCode key) {
  _queue.push_back({Kind::KeyDown, int(key), {0, 0}});
}

void PointerInput::KeyUp(KeyCode key) {
  _queue.push_back({Kind::KeyUp, int(key), {0, 0}});
}

void PointerInput::Tap(int pointerId, Vector2 position) {
  Down(pointerId, position);
  Up(pointerId, position);
}

// For a queued Down and Up of one finger, the first frame handles the Down and stops at the Up, so
// one event is erased; the next frame clears the change lists and handles the Up.
void PointerInput::ProcessFrame() {
  BeginFrame();
  size_t handled = 0;
  while (handled < _queue.size() && Handle(_queue[handled]))
    ++handled;
  _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(handled));
}

void PointerInput::BeginFrame() {
  // Ended touches are kept through the frame they ended in, so that game code can see the phase;
  // they go only now.
  std::erase_if(_touches, [](const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  });
  for (Touch& touch : _touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {0, 0};
  }
  // A released key has held false but up true until here, which makes GetKeyUp last one frame.
  std::erase_if(_keys, [](const KeyState& key) { return !key.held; });
  for (KeyState& key : _keys)
    key.down = key.up = false;
  _mouseDown = _mouseUp = false;
  _changedThisFrame.clear();
  _keysChangedThisFrame.clear();
}

bool PointerInput::Handle(const RawEvent& event) {
  if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp)
    return HandleKey(event);
  return HandlePointer(event);
}

bool PointerInput::HandlePointer(const RawEvent& event) {
  const int id = event.id;
  Touch* touch = FindTouch(id);
  // An entry can exist for a finger already lifted this frame, so finding one doesn't mean the
  // finger is down.
  const bool live =
      touch && touch->phase != TouchPhase::Ended && touch->phase != TouchPhase::Canceled;
  switch (event.kind) {
    case Kind::Down: {
      // Tested before `live`, so a repeated Down in the same frame also waits, and is dropped in
      // the next one.
      if (ChangedThisFrame(id))
        return false;
      if (live || IsIgnored(id))
        return true;
      // Lifted touches don't count. If finger 0 lifts and finger 1 goes down in one frame, finger
      // 1 becomes primary, and mouse up and mouse down both read true.
      const bool othersDown = std::any_of(_touches.begin(), _touches.end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
      });
      if (othersDown && !_multiTouchEnabled) {
        // Not recorded as a change, so its Up can be handled in the same frame. The finger stays
        // ignored until then even if multi-touch is switched on again.
        _ignoredFingers.push_back(id);
        return true;
      }
      if (touch)  // ended earlier in this frame: ChangedThisFrame caught it
        return false;
      _touches.push_back({id, event.position, event.position, {0, 0}, TouchPhase::Began, 1});
      _changedThisFrame.push_back(id);
      if (!othersDown) {
        _primaryFinger = id;
        _mouseHeld = _mouseDown = true;
        _mousePosition = event.position;
      }
      _eventSystem.Press(id, event.position, _engine.time().unscaledTime);
      return true;
    }
    case Kind::Move: {
      if (IsIgnored(id))
        return true;
      if (!live) {
        // A finger 0 lifted earlier this frame still has its entry, so its moves don't count as
        // hovering until the next frame.
        if (id == 0 && !touch) {
          _mousePosition = event.position;
          _eventSystem.Move(id, event.position);
        }
        return true;
      }
      const Vector2 delta = event.position - touch->position;
      // Adds up, since moves of one finger split by other events are handled separately within a
      // frame.
      touch->deltaPosition += delta;
      touch->position = event.position;
      // A finger that went down this frame keeps Began even when it has moved; its deltaPosition
      // still shows the movement.
      if (touch->phase == TouchPhase::Stationary && (delta.x != 0 || delta.y != 0))
        touch->phase = TouchPhase::Moved;
      if (id == _primaryFinger)
        _mousePosition = event.position;
      _eventSystem.Move(id, event.position);
      return true;
    }
    case Kind::Up:
    case Kind::Cancel: {
      if (IsIgnored(id)) {
        std::erase(_ignoredFingers, id);
        return true;
      }
      if (!live)
        return true;
      if (ChangedThisFrame(id))
        return false;
      const bool cancel = event.kind == Kind::Cancel;
      // Cancel is queued with position {0, 0}, which is no real place: a finger at (100, 50) would
      // otherwise report a jump of (-100, -50).
      if (!cancel) {
        touch->deltaPosition += event.position - touch->position;
        touch->position = event.position;
      }
      touch->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
      _changedThisFrame.push_back(id);
      if (id == _primaryFinger) {
        // A finger still down does not take over the mouse button; the next primary is one that
        // goes down while no other is.
        _primaryFinger = -1;
        _mouseHeld = false;
        _mouseUp = true;
        _mousePosition = touch->position;
      }
      if (cancel)
        _eventSystem.Cancel(id);
      else
        _eventSystem.Release(id, event.position);
      return true;
    }
    default:
      return true;
  }
}

bool PointerInput::HandleKey(const RawEvent& event) {
  const auto code = KeyCode(event.id);
  KeyState& key = Key(code);
  const bool down = event.kind == Kind::KeyDown;
  // Repeats are dropped before the change test, so they never hold up the queue.
  if (key.held == down)
    return true;  // a repeat, or an up without a down
  if (KeyChangedThisFrame(code))
    return false;
  key.held = down;
  (down ? key.down : key.up) = true;
  _keysChangedThisFrame.push_back(code);
  return true;
}

// Also finds touches that ended this frame. The pointer is into _touches, so adding or erasing a
// touch may invalidate it.
Touch* PointerInput::FindTouch(int id) {
  for (Touch& touch : _touches)
    if (touch.fingerId == id)
      return &touch;
  return nullptr;
}

// Adds a released entry for an unknown key; BeginFrame drops it again if it is not held. The
// reference lasts only until _keys changes.
PointerInput::KeyState& PointerInput::Key(KeyCode key) {
  for (KeyState& state : _keys)
    if (state.key == key)
      return state;
  return _keys.emplace_back(KeyState{key, false, false, false});
}

bool PointerInput::ChangedThisFrame(int id) const {
  return std::find(_changedThisFrame.begin(), _changedThisFrame.end(), id) !=
         _changedThisFrame.end();
}

bool PointerInput::KeyChangedThisFrame(KeyCode key) const {
  return std::find(_keysChangedThisFrame.begin(), _keysChangedThisFrame.end(), key) !=
         _keysChangedThisFrame.end();
}

bool PointerInput::IsIgnored(int id) const {
  return std::find(_ignoredFingers.begin(), _ignoredFingers.end(), id) != _ignoredFingers.end();
}

bool PointerInput::GetKey(KeyCode key) const {
  for (const KeyState& state : _keys)
    if (state.key == key)
      return state.held;
  return false;
}

bool PointerInput::GetKeyDown(KeyCode key) const {
  for (const KeyState& state : _keys)
    if (state.key == key)
      return state.down;
  return false;
}

bool PointerInput::GetKeyUp(KeyCode key) const {
  for (const KeyState& state : _keys)
    if (state.key == key)
      return state.up;
  return false;
}

bool PointerInput::GetMouseButton(int button) const {
  return button == 0 && _mouseHeld;
}

bool PointerInput::GetMouseButtonDown(int button) const {
  return button == 0 && _mouseDown;
}

bool PointerInput::GetMouseButtonUp(int button) const {
  return button == 0 && _mouseUp;
}

}  // namespace engine
