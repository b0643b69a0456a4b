#pragma once
// ContentBase: base of every screen view (panel, popup, overlay). A view lives, inactive, on a
// scene object under the user-interface root; its manager opens it with parameters and listens to
// its events.
//
// Rules:
// - Initialize replaces Params, ContentType and both callbacks on every opening; the same view
//   object is reused for every opening of its content type.
// - Open activates the view's object and raises Opening. A view calls OnOpened when it has
//   finished appearing (raises Opened, then OpenCallback) and OnClosed when it has finished
//   disappearing (raises Closed(IsSuccess), then CloseCallback(IsSuccess)). Popups and overlays
//   do that at the end of their animations; the panel base never calls OnOpened.
// - Close only deactivates the object; derived views add their animations.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "framework/navigation/ContentParams.h"

namespace framework {

class ContentBase : public engine::MonoBehaviour {
 public:
  ~ContentBase() override = default;

  void Fields(engine::FieldVisitor& f) override;

  // The parameters of the current opening; null before the first.
  const std::shared_ptr<ContentParams>& Params() const { return _params; }

  void Initialize(std::shared_ptr<ContentParams> params);
  virtual void Open(std::shared_ptr<ContentParams> params);
  virtual void Close();
  virtual void OnOpened();
  virtual void OnClosed();
  // Activates the view's object, then raises Opening.
  void InternalActivateContent();
  void OnOpening();

  std::string ContentType;
  std::string OpeningAudioClip;  // sound asset names; the framework does not play them
  std::string ClosingAudioClip;
  std::function<void(bool isSuccess)> CloseCallback;
  std::function<void()> OpenCallback;

  engine::OwnedEvent<ContentBase> Opened;
  engine::OwnedEvent<ContentBase, bool> Closed;  // isSuccess
  engine::OwnedEvent<ContentBase> Opening;

 protected:
  ContentBase() = default;

  // The outcome the view reports when it closes; set by concrete views.
  bool IsSuccess = false;

 private:
  std::shared_ptr<ContentParams> _params;
};

}  // namespace framework
