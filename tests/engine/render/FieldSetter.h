/*
 * Writes prepared strings into an object's fields through the engine's visitor interface. A test
 * first queues values by field name with the chaining Text and Texts, then lets an object visit
 * the setter; fields of other types keep their values. For a queued list, BeginArray sets a flag
 * and a cursor that the string Visit uses to hand out the elements in order, until EndArray clears
 * the flag.
 */
#pragma once
// FieldSetter: sets string and string-list fields by name, as an authored file would, without
// the resources layer (tests of name-resolving fields).
#include <map>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace sc::test {

class FieldSetter final : public engine::FieldVisitor {
 public:
  FieldSetter& Text(std::string name, std::string value) {
    _texts[std::move(name)] = std::move(value);
    return *this;
  }
  FieldSetter& Texts(std::string name, std::vector<std::string> values) {
    _lists[std::move(name)] = std::move(values);
    return *this;
  }

  Access access() const override { return Access::Write; }
  void Visit(std::string_view name, std::string& value) override {
    if (_inList) {
      // Elements must come under the name given to BeginArray and no more often than the size it
      // returned, as the index is not checked.
      value = _lists[std::string(name)][_next++];
      return;
    }
    if (auto found = _texts.find(std::string(name)); found != _texts.end())
      value = found->second;
  }
  std::optional<size_t> BeginArray(std::string_view name, size_t size) override {
    auto found = _lists.find(std::string(name));
    // A list that was not queued, or one inside a queued list, is answered with the size it
    // already has.
    if (found == _lists.end() || _inList)
      return size == 0 ? std::nullopt : std::optional<size_t>(size);
    _inList = true;
    _next = 0;
    // The flag is dropped here, so string fields visited next are looked up as texts even if no
    // EndArray follows.
    if (found->second.empty()) {
      _inList = false;
      return std::nullopt;
    }
    return found->second.size();
  }
  void EndArray() override { _inList = false; }

  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, int64_t&, engine::IntegerRange) override {}
  void Visit(std::string_view, uint64_t&, uint64_t) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, double&) override {}
  void Visit(std::string_view, engine::Vector2&) override {}
  void Visit(std::string_view, engine::Vector3&) override {}
  void Visit(std::string_view, engine::Vector4&) override {}
  void Visit(std::string_view, engine::Quaternion&) override {}
  void Visit(std::string_view, engine::Color&) override {}
  void Visit(std::string_view, engine::RefField&) override {}
  bool BeginObject(std::string_view) override { return false; }
  void EndObject() override {}
  bool BeginOptional(std::string_view, bool hasValue) override { return hasValue; }

 private:
  std::map<std::string, std::string> _texts;
  std::map<std::string, std::vector<std::string>> _lists;
  bool _inList = false;
  size_t _next = 0;
};

}  // namespace sc::test
