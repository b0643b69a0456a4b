#pragma once
// TweenAdapter: how the tween core reads and writes a value of a type it does not know. The module
// that owns the type defines one constant adapter per tweened value (engine/ui: a graphic's colour
// and alpha, an image's fill, an anchored position) and makes its shortcuts with TweenOf; the core
// stays below every module whose types it moves.
//
// Rules:
// - The value travels as a Vector4 (one float in x, a Vector2 in xy, a colour as rgba); the tween
//   eases it like any built-in kind: start read at start, relative ends, loops, speed (the length
//   of the change), callbacks.
// - `snaps`: SetSnapping rounds the value before it is written; when false, snapping is ignored.
// - `subject` must live as long as `target`: the tween dies quietly once `target` is destroyed,
//   before it would write again.
// - Adapters are constants (AdapterOf below); a tween keeps a pointer to its adapter.
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

struct TweenAdapter {
  Vector4 (*read)(const void* subject) = nullptr;
  void (*write)(void* subject, const Vector4& value) = nullptr;
  bool snaps = false;
};

// An adapter of a value of T, with its subject typed.
template <class T>
struct TweenAdapterOf {
  TweenAdapter erased;
};

// The adapter of T's value read by Read and written by Write.
template <class T, Vector4 (*Read)(const T&), void (*Write)(T&, const Vector4&)>
constexpr TweenAdapterOf<T> AdapterOf(bool snaps = false) {
  return {{[](const void* subject) { return Read(*static_cast<const T*>(subject)); },
           [](void* subject, const Vector4& value) { Write(*static_cast<T*>(subject), value); },
           snaps}};
}

// A tween of `adapter`'s value with no type: TweenOf below is the typed front end.
Tween MakeAdaptedTween(const TweenAdapter& adapter, void* subject, const Object& target,
                       const Vector4& endValue, float duration);

// A tween of `subject`'s value to `endValue` over `duration` seconds, killed with `target`.
template <class T>
Tween TweenOf(const TweenAdapterOf<T>& adapter, T& subject, const Object& target,
              const Vector4& endValue, float duration) {
  return MakeAdaptedTween(adapter.erased, &subject, target, endValue, duration);
}

}  // namespace engine
