#pragma once
// JsonFieldReader: reads a component's authored fields from the "fields" object of a template.
//
// Rules:
// - Only members present are read; a field without a member keeps its value. A member that no
//   field declares is an error ("unknown field").
// - Values must fit their field exactly: integers are JSON integers within the field's range,
//   floats take any number (null as NaN), vectors and quaternions are arrays of 2, 3 or 4
//   numbers, colours [r, g, b] / [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA", a vector takes an
//   array, an optional takes null as empty, a record takes an object, a reference takes a path
//   string or null. Enums with names (EnumNames) take a name, flags a list of names too; numbers
//   are still read.
// - The first problem stops the read; error() then says where: "field '_spans[1].from':
//   expected a number, found string". Fields read before it may have changed, so callers throw
//   the half-read object away.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/json/JsonUtility.h"

namespace engine {

class JsonFieldReader final : public FieldVisitor {
 public:
  // Binds `field` to what `path` names; false with a problem text ("reference 'X' does not
  // resolve") when it cannot.
  using Resolve =
      std::function<bool(const std::string& path, RefField& field, std::string& problem)>;

  JsonFieldReader(const Json& fields, Resolve resolve);

  // Checks the top object for unknown members once Fields has run; returns error().
  const std::string& Finish();
  const std::string& error() const { return _error; }

  Access access() const override { return Access::Write; }
  void Visit(std::string_view name, bool& value) override;
  void Visit(std::string_view name, int64_t& value, IntegerRange range) override;
  void Visit(std::string_view name, uint64_t& value, uint64_t max) override;
  void Visit(std::string_view name, float& value) override;
  void Visit(std::string_view name, double& value) override;
  void Visit(std::string_view name, std::string& value) override;
  void Visit(std::string_view name, Vector2& value) override;
  void Visit(std::string_view name, Vector3& value) override;
  void Visit(std::string_view name, Vector4& value) override;
  void Visit(std::string_view name, Quaternion& value) override;
  void Visit(std::string_view name, Color& value) override;
  void Visit(std::string_view name, RefField& ref) override;
  void VisitEnum(std::string_view name, int64_t& value, IntegerRange range,
                 const EnumNames& names) override;
  bool BeginObject(std::string_view name) override;
  void EndObject() override;
  std::optional<size_t> BeginArray(std::string_view name, size_t size) override;
  void EndArray() override;
  bool BeginOptional(std::string_view name, bool hasValue) override;

 private:
  struct Frame {
    const Json* value;
    std::string path;
    size_t next = 0;                // arrays: the next element
    std::vector<std::string> used;  // objects: the members read
  };

  // The value for the next field named `name` (consumed), or null when absent or after an error.
  const Json* Take(std::string_view name, std::string& path);
  // Take, refusing (null, error set) a value whose kind `is` rejects.
  const Json* TakeIf(std::string_view name, std::string& path, bool (Json::*is)() const noexcept,
                     std::string_view expected);
  const Json* Peek(std::string_view name) const;
  bool Refuse(const std::string& path, std::string_view expected, const Json& value);
  template <int N>
  bool ReadFloats(std::string_view name, float (&out)[N]);
  void CheckUnknown(const Frame& frame);
  // The value `text` names; false with the error set (naming the accepted names) when none.
  bool NameValue(const std::string& path, const Json& text, const EnumNames& names, int64_t& value);

  Resolve _resolve;
  std::vector<Frame> _frames;
  std::string _error;
};

}  // namespace engine
