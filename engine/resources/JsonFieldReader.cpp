#include "engine/resources/JsonFieldReader.h"

#include "engine/math/ColorUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// An empty path adds no dot: "" and "from" give "from", while "_spans[1]" and "from" give
// "_spans[1].from".
std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// What a value is, for "found ..." in messages.
std::string Describe(const Json& value) {
  if (value.is_array())
    return "an array of " + std::to_string(value.size());
  return value.type_name();
}

// True for an empty array, so callers check the size as well.
bool AllNumbers(const Json& array) {
  return std::all_of(array.begin(), array.end(), [](const Json& v) { return v.is_number(); });
}

}  // namespace

// The frame stores a pointer to `fields`, so that object must outlive the reader.
JsonFieldReader::JsonFieldReader(const Json& fields, Resolve resolve)
    : _resolve(std::move(resolve)) {
  _frames.push_back(Frame{&fields, "", 0, {}});
}

const std::string& JsonFieldReader::Finish() {
  if (_error.empty() && !_frames.empty())
    CheckUnknown(_frames.front());
  return _error;
}

const Json* JsonFieldReader::TakeIf(std::string_view name, std::string& path,
                                    bool (Json::*is)() const noexcept, std::string_view expected) {
  const Json* json = Take(name, path);
  if (json && !(json->*is)()) {
    Refuse(path, expected, *json);
    return nullptr;
  }
  return json;
}

const Json* JsonFieldReader::Take(std::string_view name, std::string& path) {
  if (!_error.empty())
    return nullptr;
  Frame& frame = _frames.back();
  // Array elements have no names: `name` is ignored and elements are handed out in order. With
  // next at 1 in "_spans", the path becomes "_spans[1]" and next becomes 2.
  if (frame.value->is_array()) {
    if (frame.next >= frame.value->size())
      return nullptr;
    path = frame.path + "[" + std::to_string(frame.next) + "]";
    return &(*frame.value)[frame.next++];
  }
  const auto member = frame.value->find(name);
  if (member == frame.value->end())
    return nullptr;
  frame.used.emplace_back(name);
  path = Join(frame.path, name);
  return &*member;
}

// Looks without consuming and does not test _error, so the caller has to.
const Json* JsonFieldReader::Peek(std::string_view name) const {
  const Frame& frame = _frames.back();
  if (frame.value->is_array())
    return frame.next < frame.value->size() ? &(*frame.value)[frame.next] : nullptr;
  const auto member = frame.value->find(name);
  return member == frame.value->end() ? nullptr : &*member;
}

bool JsonFieldReader::Refuse(const std::string& path, std::string_view expected,
                             const Json& value) {
  _error = "field '" + path + "': expected " + std::string(expected) + ", found " + Describe(value);
  return false;
}

void JsonFieldReader::CheckUnknown(const Frame& frame) {
  if (!frame.value->is_object())
    return;
  for (const auto& [member, value] : frame.value->items()) {
    if (std::find(frame.used.begin(), frame.used.end(), member) == frame.used.end()) {
      _error = "unknown field '" + Join(frame.path, member) + "'";
      return;
    }
  }
}

void JsonFieldReader::Visit(std::string_view name, bool& value) {
  std::string path;
  const Json* json = TakeIf(name, path, &Json::is_boolean, "a boolean");
  if (!json)
    return;
  value = json->get<bool>();
}

void JsonFieldReader::Visit(std::string_view name, int64_t& value, IntegerRange range) {
  std::string path;
  const Json* json = TakeIf(name, path, &Json::is_number_integer, "an integer");
  if (!json)
    return;
  // The parser stores non-negative integers as unsigned. Read as int64_t, 18446744073709551615
  // would turn into -1 and could pass, so such values are compared as uint64_t.
  const bool fits = json->is_number_unsigned()
                        ? json->get<uint64_t>() <= static_cast<uint64_t>(range.max)
                        : json->get<int64_t>() >= range.min && json->get<int64_t>() <= range.max;
  if (!fits) {
    _error = "field '" + path + "': " + json->dump() + " is out of range";
    return;
  }
  value = json->get<int64_t>();
}

void JsonFieldReader::Visit(std::string_view name, uint64_t& value, uint64_t max) {
  std::string path;
  const Json* json = TakeIf(name, path, &Json::is_number_integer, "an integer");
  if (!json)
    return;
  // A parsed integer that is not stored as unsigned is negative.
  if (!json->is_number_unsigned() || json->get<uint64_t>() > max) {
    _error = "field '" + path + "': " + json->dump() + " is out of range";
    return;
  }
  value = json->get<uint64_t>();
}

void JsonFieldReader::Visit(std::string_view name, float& value) {
  // Starts from the current value, so an absent field comes back unchanged.
  double wide = value;
  Visit(name, wide);
  value = static_cast<float>(wide);
}

void JsonFieldReader::Visit(std::string_view name, double& value) {
  std::string path;
  const Json* json = Take(name, path);
  if (!json)
    return;
  // Tested before is_number, which rejects null. JsonFieldWriter writes a NaN or infinite double
  // as null, so an infinity reads back as NaN.
  if (json->is_null()) {
    value = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  if (!json->is_number()) {
    Refuse(path, "a number", *json);
    return;
  }
  value = json->get<double>();
}

void JsonFieldReader::Visit(std::string_view name, std::string& value) {
  std::string path;
  const Json* json = TakeIf(name, path, &Json::is_string, "a string");
  if (!json)
    return;
  value = json->get<std::string>();
}

template <int N>
bool JsonFieldReader::ReadFloats(std::string_view name, float (&out)[N]) {
  std::string path;
  const Json* json = Take(name, path);
  if (!json)
    return false;
  // `out` is filled only after the whole array has passed, so a vector changes completely or not
  // at all.
  if (!json->is_array() || json->size() != N || !AllNumbers(*json))
    return Refuse(path, "an array of " + std::to_string(N) + " numbers", *json);
  for (int i = 0; i < N; ++i)
    out[i] = (*json)[size_t(i)].get<float>();
  return true;
}

void JsonFieldReader::Visit(std::string_view name, Vector2& value) {
  float v[2];
  if (ReadFloats(name, v))
    value = Vector2(v[0], v[1]);
}

void JsonFieldReader::Visit(std::string_view name, Vector3& value) {
  float v[3];
  if (ReadFloats(name, v))
    value = Vector3(v[0], v[1], v[2]);
}

void JsonFieldReader::Visit(std::string_view name, Vector4& value) {
  float v[4];
  if (ReadFloats(name, v))
    value = Vector4(v[0], v[1], v[2], v[3]);
}

void JsonFieldReader::Visit(std::string_view name, Quaternion& value) {
  float v[4];  // x, y, z, w, as Unity writes them
  // The constructor is given w first: [0, 0, 0, 1] becomes Quaternion(1, 0, 0, 0), the identity.
  if (ReadFloats(name, v))
    value = Quaternion(v[3], v[0], v[1], v[2]);
}

void JsonFieldReader::Visit(std::string_view name, Color& value) {
  std::string path;
  const Json* json = Take(name, path);
  if (!json)
    return;
  // A string that does not parse as a hex colour falls through to Refuse.
  if (json->is_string() && ColorUtility::TryParseHex(json->get<std::string>(), value))
    return;
  if (json->is_array() && (json->size() == 3 || json->size() == 4) && AllNumbers(*json)) {
    // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1.
    value = Color((*json)[0].get<float>(), (*json)[1].get<float>(), (*json)[2].get<float>(),
                  json->size() == 4 ? (*json)[3].get<float>() : 1.0f);
    return;
  }
  Refuse(path, "a colour ([r, g, b, a] or \"#RRGGBBAA\")", *json);
}

void JsonFieldReader::Visit(std::string_view name, RefField& ref) {
  std::string path;
  const Json* json = Take(name, path);
  if (!json)
    return;
  if (json->is_null()) {
    ref.Set(nullptr);
    return;
  }
  if (!json->is_string()) {
    Refuse(path, "a reference path or null", *json);
    return;
  }
  std::string problem;
  // The resolver supplies the problem text; the field's path is put in front of it here.
  if (!_resolve(json->get<std::string>(), ref, problem))
    _error = "field '" + path + "': " + problem;
}

bool JsonFieldReader::BeginObject(std::string_view name) {
  std::string path;
  const Json* json = Take(name, path);
  if (!json)
    return false;
  if (!json->is_object())
    return Refuse(path, "an object", *json);
  // Pushed only when true is returned, so EndObject is due only then; an extra one would pop the
  // parent's frame.
  _frames.push_back(Frame{json, path, 0, {}});
  return true;
}

void JsonFieldReader::EndObject() {
  // After an error the visits stop taking members, so `used` is incomplete and known fields would
  // look unknown. The frame is popped either way to keep the stack matched.
  if (_error.empty())
    CheckUnknown(_frames.back());
  _frames.pop_back();
}

std::optional<size_t> JsonFieldReader::BeginArray(std::string_view name, size_t) {
  std::string path;
  const Json* json = Take(name, path);
  if (!json)
    return std::nullopt;
  if (!json->is_array()) {
    Refuse(path, "an array", *json);
    return std::nullopt;
  }
  _frames.push_back(Frame{json, path, 0, {}});
  // Tells the caller how many element visits the frame can serve; further ones would find nothing.
  return json->size();
}

void JsonFieldReader::EndArray() {
  _frames.pop_back();
}

bool JsonFieldReader::BeginOptional(std::string_view name, bool hasValue) {
  // Returning hasValue keeps the optional as it was, since the visits that follow read nothing.
  if (!_error.empty())
    return hasValue;
  const Json* json = Peek(name);
  if (!json)
    return hasValue;  // absent: left as it is
  if (!json->is_null())
    return true;  // the value's own visit reads it
  // The null must be consumed. In an object it would otherwise be reported as unknown, and in an
  // array such as [null, 3] the next visit would meet the null again.
  std::string path;
  Take(name, path);
  return false;
}

}  // namespace engine

namespace engine {

bool JsonFieldReader::NameValue(const std::string& path, const Json& text, const EnumNames& names,
                                int64_t& value) {
  if (text.is_string()) {
    const std::string name = text.get<std::string>();
    for (const EnumName& known : names.names)
      if (known.name == name) {
        value = known.value;
        return true;
      }
  }
  std::string accepted;
  for (const EnumName& known : names.names)
    accepted += (accepted.empty() ? "" : ", ") + std::string(known.name);
  _error = "field '" + path + "': " +
           (text.is_string() ? "unknown name " + text.dump()
                             : "expected a name, found " + Describe(text)) +
           "; expected one of " + accepted;
  return false;
}

void JsonFieldReader::VisitEnum(std::string_view name, int64_t& value, IntegerRange range,
                                const EnumNames& names) {
  const Json* peeked = _error.empty() ? Peek(name) : nullptr;
  if (!peeked || peeked->is_number() ||
      !(peeked->is_string() || (names.flags && peeked->is_array()))) {
    Visit(name, value, range);  // numbers as before; anything else is refused there
    return;
  }
  std::string path;
  const Json* json = Take(name, path);
  int64_t read = 0;
  if (json->is_string()) {
    if (NameValue(path, *json, names, read))
      value = read;
    return;
  }
  for (size_t i = 0; i < json->size(); ++i) {
    int64_t flag = 0;
    if (!NameValue(path + "[" + std::to_string(i) + "]", (*json)[i], names, flag))
      return;
    read |= flag;
  }
  value = read;
}

}  // namespace engine
