#pragma once
// Ref<T>: a weak handle to an engine Object that reads null once the object is destroyed (the
// "destroyed object equals null" rule). Copying a Ref never extends the object's life.
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Liveness {
  bool alive = true;
};
}  // namespace detail

class Object;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object);  // defined in Object.h (needs Object's liveness)
  Ref(T& object) : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _ptr(other._ptr), _life(other._life) {}

  T* get() const { return (_life && _life->alive) ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  // Equal when both read null, or both name the same live object.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset() {
    _ptr = nullptr;
    _life.reset();
  }

 private:
  template <class>
  friend class Ref;
  T* _ptr = nullptr;
  std::shared_ptr<const detail::Liveness> _life;
};

}  // namespace engine
