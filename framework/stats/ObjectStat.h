#pragma once
// ObjectStat<T>: a stat holding an observable model T (an IObservableModel that is also an engine
// JsonUtility record), stored as the model's JSON text.
//
// Rules:
// - The stat type is ObservableModelRef (the model interface): Get<ObservableModelRef>() hands out
//   the held model; Model() gives it typed. Changes the model reports mark the stat dirty.
// - Set<ObservableModelRef>(model) makes the stat hold and watch `model`; a model of another class
//   than T is an InvalidCastException.
// - Reconstruct fills the held model's fields from stored text (fields missing there keep their
//   values).
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/json/JsonUtility.h"
#include "framework/stats/IObservableModel.h"
#include "framework/stats/InvalidCastException.h"
#include "framework/stats/TextBackedStat.h"

namespace framework {

using ObservableModelRef = std::shared_ptr<IObservableModel>;

template <class T>
class ObjectStat : public TextBackedStat {
  static_assert(std::is_base_of_v<IObservableModel, T>, "ObjectStat holds an IObservableModel");

 public:
  ObjectStat() : ObjectStat(std::make_shared<T>()) {}
  explicit ObjectStat(std::shared_ptr<T> model) : _model(std::move(model)) {
    Watch(_model->ModelChanged());
    SetCurrent(HeldToJson().dump());
  }

  T& Model() const { return *_model; }

  std::type_index GetStatType() const override { return typeid(ObservableModelRef); }

 protected:
  void ReadValue(void* value) const override { *static_cast<ObservableModelRef*>(value) = _model; }
  bool WriteValue(const void* value) override {
    const auto& next = *static_cast<const ObservableModelRef*>(value);
    if (next == _model)
      return false;
    auto typed = std::dynamic_pointer_cast<T>(next);
    if (!typed)
      throw InvalidCastException::WrongClass(HeldType(next.get()), typeid(T));
    _model = std::move(typed);
    Watch(_model->ModelChanged());
    return RefreshAfterReplace();
  }
  static std::type_index HeldType(const IObservableModel* model) {
    if (!model)
      return typeid(std::nullptr_t);
    const IObservableModel& held = *model;
    return typeid(held);
  }
  engine::Json HeldToJson() const override { return engine::JsonUtility::ToJsonValue(*_model); }
  bool ReadHeld(const engine::Json& value) override {
    std::string error;
    return engine::JsonUtility::FromJsonValue(value, *_model, error);
  }

 private:
  std::shared_ptr<T> _model;
};

}  // namespace framework
