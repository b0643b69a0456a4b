#pragma once
// FieldVisitor: walks a component's authored fields, declared once in Component::Fields:
//
//   void Fields(FieldVisitor& f) override { f("_speed", _speed); f("_targets", _targets); }
//
// The same declaration copies components (Instantiate), loads templates and dumps objects.
//
// Contents: RefField (a reference seen without its type), IntegerRange, FieldRecord (what a
// nested record is), FieldVisitor (the dispatch front and the virtual protocol).
//
// Field types:
// - leaves: bool, every integer width, float, double, std::string, Vector2/3/4, Quaternion,
//   Color, enums (as their integer value, or by name: EnumNames), Ref<T> to a GameObject or any
//   Component type;
// - std::vector<T> and std::optional<T> of any field type, nested at will;
// - nested records: any type with a `Fields(FieldVisitor&)` member or a
//   `template <class V> void Fields(V&)` member (e.g. framework::SerializableDictionary).
// Any other type does not compile.
//
// Protocol (what a visitor implements): one Visit per leaf kind; BeginObject/EndObject around a
// record, BeginArray/EndArray around a vector's elements, BeginOptional before an optional's
// value. Elements and optional values are visited with the container's name; a visitor that
// cares tracks its position itself (a stack of open containers).
//
// Rules:
// - Fields are visited in declaration order, the same order every time: a visitor that replays
//   what another recorded sees the same sequence as long as it answers the containers' sizes
//   the same way.
// - Integers reach visitors widened to int64_t (signed widths, enums) or uint64_t (unsigned
//   widths) with the field's range; the value written back is clamped to that range, so a
//   visitor must refuse out-of-range input itself.
// - Record hooks (Unity's ISerializationCallbackReceiver): a record's OnBeforeSerialize runs
//   before its fields are visited unless the visitor only writes (access() == Write), and its
//   OnAfterDeserialize after them, always: a reading visitor leaves the record as it found it
//   (SerializableDictionary drops the arrays it filled), a writing one gets it rebuilt.
// - RefField: a view of a field that lives only for the Visit call; binding an object of the
//   wrong type is refused (Set returns false, the field unchanged).
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class FieldVisitor;

// RefField: a Ref<T> field seen without its T.
class RefField {
 public:
  virtual ~RefField() = default;
  virtual Object* get() const = 0;
  // Points the field at `object` (null clears it); false, field unchanged, when not a T.
  virtual bool Set(Object* object) = 0;
  virtual const std::type_info& targetType() const = 0;
  // True when `object` could be bound (is a T); null fits.
  virtual bool Accepts(const Object* object) const = 0;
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
  bool Accepts(const Object* object) const override {
    return !object || dynamic_cast<const T*>(object) != nullptr;
  }

 private:
  Ref<T>& _ref;
};

// IntegerRange: the values a signed integer field (or enum) can hold.
struct IntegerRange {
  int64_t min;
  int64_t max;
};

// EnumNames: the names an enum's values are authored by, declared next to the enum as
//   constexpr EnumNames FieldEnumNames(Mode) { return {kModeNames}; }
// found by argument-dependent lookup. `flags`: values combine bitwise and are authored as a
// list of names. Enums without names are authored by number only.
struct EnumName {
  std::string_view name;
  int64_t value;
};
struct EnumNames {
  std::span<const EnumName> names;
  bool flags = false;
};

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T value) {
  { FieldEnumNames(value) } -> std::convertible_to<EnumNames>;
};

namespace detail {
template <class>
struct RefTarget : std::false_type {};
template <class T>
struct RefTarget<Ref<T>> : std::true_type {
  using type = T;
};
template <class>
struct VectorField : std::false_type {};
template <class T, class A>
struct VectorField<std::vector<T, A>> : std::true_type {};
template <class>
struct OptionalField : std::false_type {};
template <class T>
struct OptionalField<std::optional<T>> : std::true_type {};
}  // namespace detail

// A nested record: declares its fields with a Fields member taking the visitor.
template <class T>
concept FieldRecord = requires(T& record, FieldVisitor& visitor) {
  record.Fields(visitor);
};

class FieldVisitor {
 public:
  // How a visitor touches the fields; decides which record hooks run (see Rules).
  enum class Access { Read, Write, ReadWrite };

  virtual ~FieldVisitor() = default;
  virtual Access access() const { return Access::ReadWrite; }

  // The one entry point components use; it routes each field to the protocol below.
  template <class T>
  void operator()(std::string_view name, T& field);
  // An integer whose names are known only at run time (they depend on another field).
  template <std::signed_integral T>
  void operator()(std::string_view name, T& field, const EnumNames& names);

  virtual void Visit(std::string_view name, bool& value) = 0;
  virtual void Visit(std::string_view name, int64_t& value, IntegerRange range) = 0;
  virtual void Visit(std::string_view name, uint64_t& value, uint64_t max) = 0;
  virtual void Visit(std::string_view name, float& value) = 0;
  virtual void Visit(std::string_view name, double& value) = 0;
  virtual void Visit(std::string_view name, std::string& value) = 0;
  virtual void Visit(std::string_view name, Vector2& value) = 0;
  virtual void Visit(std::string_view name, Vector3& value) = 0;
  virtual void Visit(std::string_view name, Vector4& value) = 0;
  virtual void Visit(std::string_view name, Quaternion& value) = 0;
  virtual void Visit(std::string_view name, Color& value) = 0;
  virtual void Visit(std::string_view name, RefField& ref) = 0;
  // An enum with names (NamedEnum); visitors that do not care see it as its integer.
  virtual void VisitEnum(std::string_view name, int64_t& value, IntegerRange range,
                         const EnumNames&) {
    Visit(name, value, range);
  }

  // A record's fields follow when this returns true, then EndObject; false skips the record
  // (no hooks, no EndObject).
  virtual bool BeginObject(std::string_view name) = 0;
  virtual void EndObject() = 0;
  // Gets the vector's length and returns the length to visit: the vector is resized to it, its
  // elements visited in order, then EndArray. Empty skips the vector (no EndArray).
  virtual std::optional<size_t> BeginArray(std::string_view name, size_t size) = 0;
  virtual void EndArray() = 0;
  // Gets whether the optional holds a value and returns whether it should: true visits the
  // value (made first when missing), false empties the optional.
  virtual bool BeginOptional(std::string_view name, bool hasValue) = 0;

 private:
  template <class T>
  void VisitArray(std::string_view name, std::vector<T>& values);
  template <class T>
  void VisitOptional(std::string_view name, std::optional<T>& value);
  template <FieldRecord T>
  void VisitRecord(std::string_view name, T& record);

  template <class>
  static constexpr bool Unsupported = false;
};

template <class T>
void FieldVisitor::operator()(std::string_view name, T& field) {
  if constexpr (std::is_same_v<T, bool>) {
    Visit(name, field);
  } else if constexpr (NamedEnum<T>) {
    using Raw = std::underlying_type_t<T>;
    static_assert(std::is_signed_v<Raw> || sizeof(Raw) < sizeof(int64_t));
    constexpr IntegerRange range{std::numeric_limits<Raw>::min(), std::numeric_limits<Raw>::max()};
    int64_t wide = static_cast<int64_t>(field);
    VisitEnum(name, wide, range, FieldEnumNames(field));
    field = static_cast<T>(wide < range.min ? range.min : wide > range.max ? range.max : wide);
  } else if constexpr (std::is_enum_v<T>) {
    auto raw = static_cast<std::underlying_type_t<T>>(field);
    (*this)(name, raw);
    field = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    constexpr IntegerRange range{std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
    int64_t wide = field;
    Visit(name, wide, range);
    field = static_cast<T>(wide < range.min ? range.min : wide > range.max ? range.max : wide);
  } else if constexpr (std::is_integral_v<T>) {
    constexpr uint64_t max = std::numeric_limits<T>::max();
    uint64_t wide = field;
    Visit(name, wide, max);
    field = static_cast<T>(wide > max ? max : wide);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> ||
                       std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                       std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                       std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>) {
    Visit(name, field);
  } else if constexpr (detail::RefTarget<T>::value) {
    RefFieldOf<typename detail::RefTarget<T>::type> ref(field);
    Visit(name, static_cast<RefField&>(ref));
  } else if constexpr (detail::VectorField<T>::value) {
    VisitArray(name, field);
  } else if constexpr (detail::OptionalField<T>::value) {
    VisitOptional(name, field);
  } else if constexpr (FieldRecord<T>) {
    VisitRecord(name, field);
  } else {
    static_assert(Unsupported<T>, "FieldVisitor: unsupported field type");
  }
}

template <std::signed_integral T>
void FieldVisitor::operator()(std::string_view name, T& field, const EnumNames& names) {
  constexpr IntegerRange range{std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
  int64_t wide = field;
  VisitEnum(name, wide, range, names);
  field = static_cast<T>(wide < range.min ? range.min : wide > range.max ? range.max : wide);
}

template <class T>
void FieldVisitor::VisitArray(std::string_view name, std::vector<T>& values) {
  const std::optional<size_t> size = BeginArray(name, values.size());
  if (!size)
    return;
  values.resize(*size);
  for (size_t i = 0; i < values.size(); ++i) {
    if constexpr (std::is_same_v<T, bool>) {
      bool element = values[i];  // vector<bool> has no element references
      (*this)(name, element);
      values[i] = element;
    } else {
      (*this)(name, values[i]);
    }
  }
  EndArray();
}

template <class T>
void FieldVisitor::VisitOptional(std::string_view name, std::optional<T>& value) {
  if (!BeginOptional(name, value.has_value())) {
    value.reset();
    return;
  }
  if (!value)
    value.emplace();
  (*this)(name, *value);
}

template <FieldRecord T>
void FieldVisitor::VisitRecord(std::string_view name, T& record) {
  if (!BeginObject(name))
    return;
  if constexpr (requires { record.OnBeforeSerialize(); })
    if (access() != Access::Write)
      record.OnBeforeSerialize();
  record.Fields(*this);
  EndObject();
  if constexpr (requires { record.OnAfterDeserialize(); })
    record.OnAfterDeserialize();
}

}  // namespace engine
