#include "engine/resources/JsonFieldWriter.h"

#include <cmath>

namespace engine {
namespace {

Json Floats(std::initializer_list<float> values) {
  Json array = Json::array();
  for (float v : values)
    array.push_back(JsonFloat(v));
  return array;
}

// The names whose values make up `value`, or null when they cannot.
Json Names(int64_t value, const EnumNames& names) {
  if (!names.flags) {
    for (const EnumName& known : names.names)
      if (known.value == value)
        return Json(std::string(known.name));
    return nullptr;
  }
  Json list = Json::array();
  int64_t left = value;
  for (const EnumName& known : names.names)
    if (known.value != 0 ? (left & known.value) == known.value : value == 0) {
      list.push_back(std::string(known.name));
      left &= ~known.value;
    }
  return left == 0 ? list : Json(nullptr);
}

}  // namespace

JsonFieldWriter::JsonFieldWriter(PathOf pathOf) : _pathOf(std::move(pathOf)) {}

// In an array the name is ignored and the value appended; in an object a member of the same name
// is overwritten.
Json& JsonFieldWriter::Put(std::string_view name, Json value) {
  Json& open = *_open.back();
  if (open.is_array()) {
    open.push_back(std::move(value));
    return open.back();
  }
  Json& member = open[std::string(name)];
  member = std::move(value);
  return member;
}

void JsonFieldWriter::Visit(std::string_view name, bool& value) {
  Put(name, Json(value));
}
void JsonFieldWriter::Visit(std::string_view name, int64_t& value, IntegerRange) {
  Put(name, Json(value));
}
void JsonFieldWriter::VisitEnum(std::string_view name, int64_t& value, IntegerRange,
                                const EnumNames& names) {
  Json named = Names(value, names);
  Put(name, named.is_null() ? Json(value) : std::move(named));
}
void JsonFieldWriter::Visit(std::string_view name, uint64_t& value, uint64_t) {
  Put(name, Json(value));
}
void JsonFieldWriter::Visit(std::string_view name, float& value) {
  Put(name, JsonFloat(value));
}
void JsonFieldWriter::Visit(std::string_view name, double& value) {
  Put(name, std::isfinite(value) ? Json(value) : Json(nullptr));
}
void JsonFieldWriter::Visit(std::string_view name, std::string& value) {
  Put(name, Json(value));
}
void JsonFieldWriter::Visit(std::string_view name, Vector2& v) {
  Put(name, Floats({v.x, v.y}));
}
void JsonFieldWriter::Visit(std::string_view name, Vector3& v) {
  Put(name, Floats({v.x, v.y, v.z}));
}
void JsonFieldWriter::Visit(std::string_view name, Vector4& v) {
  Put(name, Floats({v.x, v.y, v.z, v.w}));
}
void JsonFieldWriter::Visit(std::string_view name, Quaternion& q) {
  Put(name, Floats({q.x, q.y, q.z, q.w}));
}
void JsonFieldWriter::Visit(std::string_view name, Color& c) {
  Put(name, Floats({c.r, c.g, c.b, c.a}));
}

void JsonFieldWriter::Visit(std::string_view name, RefField& ref) {
  const Object* target = ref.get();
  const std::string path = target ? _pathOf(*target) : "";
  // An unset reference and a target with an empty path both become null, which the reader turns
  // into a cleared reference.
  Put(name, path.empty() ? Json(nullptr) : Json(path));
}

bool JsonFieldWriter::BeginObject(std::string_view name) {
  // The pointer leads into the parent, which must get no new elements before EndObject: a growing
  // array could move this object.
  _open.push_back(&Put(name, Json::object()));
  return true;
}
void JsonFieldWriter::EndObject() {
  _open.pop_back();
}

std::optional<size_t> JsonFieldWriter::BeginArray(std::string_view name, size_t size) {
  _open.push_back(&Put(name, Json::array()));
  return size;
}
void JsonFieldWriter::EndArray() {
  _open.pop_back();
}

bool JsonFieldWriter::BeginOptional(std::string_view name, bool hasValue) {
  // Null marks an empty optional and holds its place in an array. With a value, nothing is written
  // yet, because the value's own visit does that.
  if (!hasValue)
    Put(name, Json(nullptr));
  return hasValue;
}

}  // namespace engine
