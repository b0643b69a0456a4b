/*
 * Each type lists its members in Fields as pairs of name and reference, and those names are the
 * keys the tests write in their JSON. A member missing from Fields would not be offered to the
 * visitor. Panel also appends its lifecycle calls to one log shared by its instances, which the
 * fixture clears before each test.
 */
#pragma once
// Components the resources tests author templates with: Gauge holds a field of every kind,
// Panel records its lifecycle, Plain is a component that cannot be disabled.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/runtime/SerializableDictionary.h"

namespace sc::test {

using Lines = std::vector<std::string>;

class Panel : public engine::MonoBehaviour {
 public:
  // A static inside the function gives one list for all panels, so calls from different objects
  // appear in the order they happened. It is returned by reference so that tests can clear it.
  static Lines& Log() {
    static Lines log;
    return log;
  }
  std::string _label;
  engine::Ref<Panel> _peer;

  void Fields(engine::FieldVisitor& f) override {
    f("_label", _label);
    f("_peer", _peer);
  }
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }

 private:
  // Uses the label at the time of the call, so "main" gives "main.Awake" and a panel without a
  // label gives ".Awake".
  void Record(const char* call) { Log().push_back(_label + "." + call); }
};

class Plain : public engine::Component {
 public:
  int32_t _value = 0;
  void Fields(engine::FieldVisitor& f) override { f("_value", _value); }
};

// The gap between the values makes a number from a file distinguishable from a position: Fast is
// 3, not 1.
enum class Mode { Idle = 0, Fast = 3 };

// A plain struct with its own Fields, read from a nested JSON object. The defaults differ, so a
// member left out of the file can be recognized.
struct Span {
  float from = 0;
  float to = 1;
  void Fields(engine::FieldVisitor& f) {
    f("from", from);
    f("to", to);
  }
};

using Counts = framework::SerializableDictionary<std::string, int32_t>;
using PanelTable = framework::SerializableDictionary<std::string, engine::Ref<Panel>>;
using NestedCounts = framework::SerializableDictionary<std::string, Counts>;

class Gauge : public engine::MonoBehaviour {
 public:
  bool _on = false;
  int8_t _small = 0;
  uint16_t _port = 0;
  int32_t _count = 0;
  int64_t _big = 0;
  uint64_t _huge = 0;
  float _speed = 0;
  double _precise = 0;
  std::string _label;
  engine::Vector2 _size{0};
  engine::Vector3 _offset{0};
  engine::Vector4 _margin{0};
  // The constructor takes w first, so this is the identity rotation.
  engine::Quaternion _turn{1, 0, 0, 0};
  engine::Color _tint;
  Mode _mode = Mode::Idle;
  std::vector<int32_t> _steps;
  std::vector<std::string> _names;
  std::optional<std::vector<float>> _weights;
  // Starts with a value so that a null in the file has something to clear.
  std::optional<std::string> _note = "default";
  Span _range;
  std::vector<Span> _spans;
  Counts _counts;
  PanelTable _panels;
  NestedCounts _nested;
  engine::Ref<engine::GameObject> _target;
  engine::Ref<engine::Transform> _anchor;
  engine::Ref<Panel> _panel;
  std::vector<engine::Ref<Panel>> _list;
  engine::Ref<Gauge> _self;

  void Fields(engine::FieldVisitor& f) override {
    f("_on", _on);
    f("_small", _small);
    f("_port", _port);
    f("_count", _count);
    f("_big", _big);
    f("_huge", _huge);
    f("_speed", _speed);
    f("_precise", _precise);
    f("_label", _label);
    f("_size", _size);
    f("_offset", _offset);
    f("_margin", _margin);
    f("_turn", _turn);
    f("_tint", _tint);
    f("_mode", _mode);
    f("_steps", _steps);
    f("_names", _names);
    f("_weights", _weights);
    f("_note", _note);
    f("_range", _range);
    f("_spans", _spans);
    f("_counts", _counts);
    f("_panels", _panels);
    f("_nested", _nested);
    f("_target", _target);
    f("_anchor", _anchor);
    f("_panel", _panel);
    f("_list", _list);
    f("_self", _self);
  }
};

}  // namespace sc::test
