#include "framework/navigation/ContentManagerBase.h"

#include "engine/core/FieldVisitor.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/FullTypeName.h"

namespace framework {

namespace {
const ContentDefinitionDictionary& EmptyDefinitions() {
  // Static, because callers receive a reference that must outlive this call.
  static const ContentDefinitionDictionary empty;
  return empty;
}
}  // namespace

ContentManagerBase::ContentManagerBase() {
  Variations.Set("Default", {});
}

ContentManagerBase::~ContentManagerBase() = default;

void ContentManagerBase::Fields(engine::FieldVisitor& f) {
  f("Variations", Variations);
}

const ContentDefinitionDictionary& ContentManagerBase::Definitions() const {
  return DefinitionsOf(SelectedVariation);
}

const ContentDefinitionDictionary& ContentManagerBase::DefinitionsOf(
    const std::string& selected) const {
  if (selected.empty())
    Log.Error("Selected variation string is null or empty. Fallback to Default.");
  else if (!Variations.ContainsKey(selected))
    Log.Error("Variation " + selected + " definitions does not exist. Fallback to Default.");
  // A scene that lost its "Default" entry shows nothing rather than throwing.
  if (!Variations.ContainsKey("Default"))
    return EmptyDefinitions();
  return Variations.At("Default");
}

void ContentManagerBase::Start() {
  _typeDictionary.clear();
  for (const auto& [contentType, view] : Definitions()) {
    if (!view)
      continue;
    const auto& object = *view;
    const std::type_info& type = typeid(object);
    if (!_typeDictionary.emplace(std::type_index(type), contentType).second)
      Log.Error("View class " + FullTypeName(type) + " is registered more than once: " +
                contentType + " is left out of the type table.");
  }
}

ContentBase* ContentManagerBase::FindByType(const std::type_info& type) const {
  const auto it = _typeDictionary.find(std::type_index(type));
  if (it == _typeDictionary.end()) {
    Log.Error("No view of class " + FullTypeName(type) + " is registered.");
    return nullptr;
  }
  engine::Ref<ContentBase> view;
  if (!Definitions().TryGetValue(it->second, view))
    return nullptr;
  return view.get();
}

void ContentManagerBase::AddDefinition(const std::string& contentType,
                                       engine::Ref<ContentBase> content,
                                       const std::string& variation) {
  if (!Variations.ContainsKey(variation)) {
    Log.Warning("Variation " + variation + " does not exist. Adding new.");
    Variations.Set(variation, {});
  }
  ContentDefinitionDictionary& definitions = Variations.At(variation);
  if (definitions.ContainsKey(contentType)) {
    Log.Error(contentType + " alreadys EXISTS in definitions!");
    return;
  }
  definitions.Add(contentType, std::move(content));
}

ContentBase* ContentManagerBase::Initialize(std::shared_ptr<ContentParams> params) {
  if (!params) {
    Log.Error("Content Params could NOT be found!");
    return nullptr;
  }
  // Copied because params is moved from below, while the name is still needed for
  // ActiveViewChanged.
  const std::string contentType = params->ContentType;
  engine::Ref<ContentBase> view;
  if (!Definitions().TryGetValue(contentType, view) || !view) {
    Log.Error("Content Definition could NOT be found!");
    return nullptr;
  }
  // Raised before the active view is replaced, so listeners still see the previous one through
  // ActiveView.
  Opening.Invoke(contentType);
  _activeParams = std::move(params);
  _activeView = view;
  ActiveViewChanged.Invoke(contentType);
  _viewOpened = view->Opened.Add([this] { ContentOpened(); });
  _viewClosed = view->Closed.Add([this](bool isSuccess) { ContentClosed(isSuccess); });
  return view.get();
}

void ContentManagerBase::ContentOpened() {
  ContentBase* view = ActiveView();
  if (!view) {
    Log.Error("ActiveView is NULL!");
    return;
  }
  // Dropped after the first report, so a view that raises Opened again during the same opening is
  // not announced twice.
  _viewOpened.Remove();
  const std::string contentType = _activeParams ? _activeParams->ContentType : view->ContentType;
  Opened.Invoke(contentType);
  Log.Info("Content Opened: " + contentType);
}

void ContentManagerBase::ContentClosed(bool isSuccess) {
  (void)isSuccess;
  ContentBase* view = ActiveView();
  if (!view) {
    Log.Error("ActiveView is NULL!");
    return;
  }
  // A copy, because a Closed listener may reopen this view, and that rewrites its ContentType
  // while the event is still running.
  const std::string contentType = view->ContentType;
  _viewClosed.Remove();
  _viewOpened.Remove();
  // Emptied before Closed is raised: a listener may open the next view at once, and clearing
  // afterwards would wipe that new view.
  _activeView.Reset();
  _activeParams.reset();
  Closed.Invoke(contentType);
}

void ContentManagerBase::Close() {
  ContentBase* view = ActiveView();
  if (view && !Closing.empty())
    Closing.Invoke(view->ContentType);
}

void ContentManagerBase::CloseAndDo(std::function<void()> onClosed) {
  if (!ActiveView()) {
    if (onClosed)
      onClosed();
    return;
  }
  // An empty function does not cancel an action that is already pending.
  if (onClosed)
    _doAfterCloseAction = std::move(onClosed);
  // Subscribed before Close, since a view that closes within the call would otherwise report
  // before anyone listens.
  _closeAndDoListener =
      Closed.Add([this](const std::string& contentType) { OnPreviousContentClosed(contentType); });
  Close();
}

void ContentManagerBase::OnPreviousContentClosed(const std::string& contentType) {
  (void)contentType;
  _closeAndDoListener.Remove();
  // The manager may be destroyed during the delay; the Ref then reads null, where a captured this
  // would dangle.
  engine::Ref<ContentManagerBase> self(this);
  CoroutineController::DoAfterFixedUpdate(
      [self] {
        ContentManagerBase* manager = self.get();
        if (!manager || !manager->_doAfterCloseAction)
          return;
        // Cleared before the call: the action may start another CloseAndDo.
        auto action = std::move(manager->_doAfterCloseAction);
        // A moved-from std::function has an unspecified value, so only this assignment makes the
        // emptiness check above reliable next time.
        manager->_doAfterCloseAction = nullptr;
        action();
      },
      std::nullopt, /*ignoreTimeScale=*/true);
}

const std::shared_ptr<ContentParams>& ContentManagerBase::ActiveParams() const {
  static const std::shared_ptr<ContentParams> none;
  return _activeView ? _activeParams : none;
}

bool ContentManagerBase::CompareActiveContentType(const std::string& contentType) const {
  const ContentBase* view = ActiveView();
  return view && view->ContentType == contentType;
}

}  // namespace framework
