#pragma once
// IObservableModel: a model object that reports its own changes (held by ObjectStat).
// ObservableModel: a base that owns the event; a model calls NotifyChanged() after each change.
//
// A model stored in a stat is also an engine JsonUtility record (it declares Fields and can be
// copied).
#include "engine/core/OwnedEvent.h"

namespace framework {

class IObservableModel {
 public:
  virtual ~IObservableModel() = default;
  virtual engine::OwnedEvent<IObservableModel>& ModelChanged() = 0;

 protected:
  // Implementations hold the event and report through this.
  void RaiseModelChanged() { ModelChanged().Invoke(); }
};

class ObservableModel : public IObservableModel {
 public:
  ObservableModel() = default;
  // Copies carry the data, not the listeners: a copy starts unobserved, and assigning into a
  // model keeps its own listeners (the JSON reader fills a copy and assigns it back).
  ObservableModel(const ObservableModel&) : IObservableModel() {}
  ObservableModel(ObservableModel&&) noexcept : IObservableModel() {}
  ObservableModel& operator=(const ObservableModel&) { return *this; }
  ObservableModel& operator=(ObservableModel&&) noexcept { return *this; }

  engine::OwnedEvent<IObservableModel>& ModelChanged() override { return _modelChanged; }

 protected:
  void NotifyChanged() { RaiseModelChanged(); }

 private:
  engine::OwnedEvent<IObservableModel> _modelChanged;
};

}  // namespace framework
