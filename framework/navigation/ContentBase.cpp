/*
 * Carries a view through an opening: the parameters are copied into the view's own fields, the
 * object is activated and listeners are told. Events run before the matching callback.
 */
#include "framework/navigation/ContentBase.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace framework {

void ContentBase::Fields(engine::FieldVisitor& f) {
  f("OpeningAudioClip", OpeningAudioClip);
  f("ClosingAudioClip", ClosingAudioClip);
}

void ContentBase::Initialize(std::shared_ptr<ContentParams> params) {
  _params = std::move(params);
  // Null parameters leave the previous callbacks and content type in place; only _params becomes
  // null.
  if (!_params)
    return;
  OpenCallback = _params->OpenCallback;
  CloseCallback = _params->CloseCallback;
  ContentType = _params->ContentType;
}

void ContentBase::Open(std::shared_ptr<ContentParams> params) {
  Initialize(std::move(params));
  InternalActivateContent();
}

void ContentBase::InternalActivateContent() {
  gameObject().SetActive(true);
  Opening.Invoke();
}

void ContentBase::OnOpening() {
  Opening.Invoke();
}

void ContentBase::Close() {
  gameObject().SetActive(false);
}

void ContentBase::OnOpened() {
  Opened.Invoke();
  // Copied so a callback that reopens the view (replacing OpenCallback) runs to its end.
  if (auto callback = OpenCallback)
    callback();
}

void ContentBase::OnClosed() {
  // Read once, so the event and the callback report the same outcome even if a listener changes
  // IsSuccess.
  const bool isSuccess = IsSuccess;
  Closed.Invoke(isSuccess);
  if (auto callback = CloseCallback)
    callback(isSuccess);
}

}  // namespace framework
