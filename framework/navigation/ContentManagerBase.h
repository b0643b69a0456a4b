#pragma once
// ContentManagerBase: base of the panel, popup and overlay managers. Owns the table of views of
// its kind by content type, opens one by content type, remembers the one active view with its
// parameters and raises events about it.
//
// Events (argument: the content type), in the order a view's life raises them:
//   Opening -> ActiveViewChanged   (Initialize, before the kind-specific open)
//   Opened                         (the view reported Opened)
//   Closing                        (Close, before the view is closed)
//   Closed                         (the view reported Closed; the manager is already empty)
//
// Rules:
// - Definitions is the table of the selected UI variation ("Default", fixed at build time).
// - The type table behind GetDefinition<T> is built when the manager is first activated (Start);
//   views added later with AddDefinition are not in it.
// - Initialize refuses null parameters and unregistered content types (logged, null returned,
//   no event). It subscribes the manager to the new view's Opened and Closed, replacing its
//   subscriptions to the view shown before.
// - CloseAndDo runs its action at once when nothing is shown; otherwise after the content has
//   reported closed, one fixed time step of real time later (never inside the same call). At most
//   one action is pending; a later one replaces it.
// - ActiveView / ActiveParams are null while nothing is shown; ActiveView also reads null once
//   its object is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "framework/navigation/ContentBase.h"
#include "framework/navigation/ContentDefinitionDictionary.h"
#include "framework/navigation/ContentParams.h"
#include "framework/navigation/UiVariationsDictionary.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class ContentManagerBase : public engine::MonoBehaviour {
 public:
  // The UI variation this build shows.
  static constexpr const char* SelectedVariation = "Default";

  ~ContentManagerBase() override;

  void Fields(engine::FieldVisitor& f) override;

  // Editor-set: variation name -> definitions. Starts with "Default" holding an empty table.
  UiVariationsDictionary Variations;

  const ContentDefinitionDictionary& Definitions() const;
  // The view registered for view class T; null (logged) when T is not in the type table.
  template <class T>
  T* GetDefinition() const;
  void AddDefinition(const std::string& contentType, engine::Ref<ContentBase> content,
                     const std::string& variation = SelectedVariation);

  ContentBase* ActiveView() const { return _activeView.get(); }
  // Null with ActiveView, also when the view's object was destroyed while shown.
  const std::shared_ptr<ContentParams>& ActiveParams() const;

  // The opening step shared by every manager's open operation; the caller then opens the view
  // with the kind-specific operation. Null when refused.
  virtual ContentBase* Initialize(std::shared_ptr<ContentParams> params);
  // Raises Closing (when something is shown); derived managers close the view.
  virtual void Close();
  void CloseAndDo(std::function<void()> onClosed);
  bool CompareActiveContentType(const std::string& contentType) const;

  engine::OwnedEvent<ContentManagerBase, const std::string&> Opening;
  engine::OwnedEvent<ContentManagerBase, const std::string&> Opened;
  engine::OwnedEvent<ContentManagerBase, const std::string&> Closing;
  engine::OwnedEvent<ContentManagerBase, const std::string&> Closed;
  engine::OwnedEvent<ContentManagerBase, const std::string&> ActiveViewChanged;

  // The base operations' logger (derived managers have their own).
  KesLog Log{"ContentManagerBase", DebugLevels::Info};

 protected:
  ContentManagerBase();

  // The first-activation step: builds the type table. Derived managers call it first.
  void Start() override;
  virtual void ContentOpened();
  virtual void ContentClosed(bool isSuccess);

  // Definitions for a given selected variation name (Definitions passes the build's).
  const ContentDefinitionDictionary& DefinitionsOf(const std::string& selected) const;
  void SetActiveView(ContentBase* view) { _activeView = view; }
  void SetActiveParams(std::shared_ptr<ContentParams> params) { _activeParams = std::move(params); }

  std::unordered_map<std::type_index, std::string> _typeDictionary;
  std::function<void()> _doAfterCloseAction;

 private:
  ContentBase* FindByType(const std::type_info& type) const;
  void OnPreviousContentClosed(const std::string& contentType);

  engine::Ref<ContentBase> _activeView;
  std::shared_ptr<ContentParams> _activeParams;
  engine::Subscription _viewOpened;
  engine::Subscription _viewClosed;
  engine::Subscription _closeAndDoListener;
};

template <class T>
T* ContentManagerBase::GetDefinition() const {
  return dynamic_cast<T*>(FindByType(typeid(T)));
}

}  // namespace framework
