#pragma once
// FieldVisitor: walks a component's authored fields, declared once in Component::Fields:
//
//   void Fields(FieldVisitor& f) override { f("_speed", _speed); f("_target", _target); }
//
// The same declaration copies components (Instantiate), loads templates and dumps objects.
//
// Rules:
// - Supported field types: bool, int32_t, int64_t, float, double, std::string, Vector2/3/4,
//   Quaternion, enums (visited as int32_t), Ref<T> to a GameObject or a Component, and
//   std::vector of any of these. Any other type does not compile.
// - References reach visitors type-erased (RefField, RefListField) so that a visitor can read
//   the target and rebind it; binding an object of the wrong type is refused (returns false).
// - Fields are visited in declaration order, the same order every time.
// - RefField: a view of a field that lives only for the Visit call.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

// RefField: a Ref<T> field seen without its T.
class RefField {
 public:
  virtual ~RefField() = default;
  virtual Object* get() const = 0;
  // Points the field at `object` (null clears it); false, field unchanged, when not a T.
  virtual bool Set(Object* object) = 0;
  virtual const std::type_info& targetType() const = 0;
};

// RefListField: a std::vector<Ref<T>> field seen without its T.
class RefListField {
 public:
  virtual ~RefListField() = default;
  virtual size_t size() const = 0;
  virtual Object* get(size_t index) const = 0;
  virtual void Resize(size_t size) = 0;
  virtual bool Set(size_t index, Object* object) = 0;
  virtual const std::type_info& targetType() const = 0;
};

template <class T>
class RefFieldOf final : public RefField {
 public:
  explicit RefFieldOf(Ref<T>& ref) : _ref(ref) {}
  Object* get() const override { return _ref.get(); }
  bool Set(Object* object) override {
    if (!object) {
      _ref = nullptr;
      return true;
    }
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
      return false;
    _ref = Ref<T>(typed);
    return true;
  }
  const std::type_info& targetType() const override { return typeid(T); }

 private:
  Ref<T>& _ref;
};

template <class T>
class RefListFieldOf final : public RefListField {
 public:
  explicit RefListFieldOf(std::vector<Ref<T>>& refs) : _refs(refs) {}
  size_t size() const override { return _refs.size(); }
  Object* get(size_t index) const override { return _refs[index].get(); }
  void Resize(size_t size) override { _refs.resize(size); }
  bool Set(size_t index, Object* object) override {
    if (!object) {
      _refs[index] = nullptr;
      return true;
    }
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
      return false;
    _refs[index] = Ref<T>(typed);
    return true;
  }
  const std::type_info& targetType() const override { return typeid(T); }

 private:
  std::vector<Ref<T>>& _refs;
};

namespace detail {
template <class>
struct RefTarget {
  static constexpr bool value = false;
};
template <class T>
struct RefTarget<Ref<T>> {
  static constexpr bool value = true;
  using type = T;
};
template <class>
struct RefListTarget {
  static constexpr bool value = false;
};
template <class T>
struct RefListTarget<std::vector<Ref<T>>> {
  static constexpr bool value = true;
  using type = T;
};
}  // namespace detail

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // The one entry point components use; it routes each field to its Visit overload.
  template <class T>
  void operator()(std::string_view name, T& field) {
    if constexpr (std::is_enum_v<T>) {
      auto raw = static_cast<int32_t>(field);
      Visit(name, raw);
      field = static_cast<T>(raw);
    } else if constexpr (detail::RefTarget<T>::value) {
      RefFieldOf<typename detail::RefTarget<T>::type> ref(field);
      Visit(name, static_cast<RefField&>(ref));
    } else if constexpr (detail::RefListTarget<T>::value) {
      RefListFieldOf<typename detail::RefListTarget<T>::type> refs(field);
      Visit(name, static_cast<RefListField&>(refs));
    } else {
      Visit(name, field);
    }
  }

  virtual void Visit(std::string_view name, bool& value) = 0;
  virtual void Visit(std::string_view name, int32_t& value) = 0;
  virtual void Visit(std::string_view name, int64_t& value) = 0;
  virtual void Visit(std::string_view name, float& value) = 0;
  virtual void Visit(std::string_view name, double& value) = 0;
  virtual void Visit(std::string_view name, std::string& value) = 0;
  virtual void Visit(std::string_view name, Vector2& value) = 0;
  virtual void Visit(std::string_view name, Vector3& value) = 0;
  virtual void Visit(std::string_view name, Vector4& value) = 0;
  virtual void Visit(std::string_view name, Quaternion& value) = 0;
  virtual void Visit(std::string_view name, RefField& ref) = 0;

  virtual void Visit(std::string_view name, std::vector<bool>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<int32_t>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<int64_t>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<float>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<double>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<std::string>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<Vector2>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<Vector3>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<Vector4>& values) = 0;
  virtual void Visit(std::string_view name, std::vector<Quaternion>& values) = 0;
  virtual void Visit(std::string_view name, RefListField& refs) = 0;
};

}  // namespace engine
