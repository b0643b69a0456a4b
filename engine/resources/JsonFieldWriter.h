#pragma once
// JsonFieldWriter: writes a component's authored fields as the "fields" object of a template,
// in the form JsonFieldReader reads back.
//
// Rules:
// - Members appear in declaration order. Floats use the shortest text that reads back to the
//   same float; NaN and infinities become null. Quaternions are [x, y, z, w], colours
//   [r, g, b, a]. Enums with names are written by name, flags as a list of names (combined
//   names first, as the enum's table orders them); a value no names make up stays a number.
// - An empty optional is written as null, so that it reads back empty (an absent member would
//   leave the field's default).
// - References are written as the path `pathOf` gives; "" (a target outside the written
//   hierarchy) is written as null.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/json/JsonUtility.h"

namespace engine {

class JsonFieldWriter final : public FieldVisitor {
 public:
  using PathOf = std::function<std::string(const Object& target)>;

  explicit JsonFieldWriter(PathOf pathOf);
  const Json& result() const { return _result; }

  Access access() const override { return Access::Read; }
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
  // Adds `value` to the open container; returns where it now lives.
  Json& Put(std::string_view name, Json value);

  PathOf _pathOf;
  Json _result = Json::object();
  std::vector<Json*> _open{&_result};
};

}  // namespace engine
