#pragma once
// ContentParams: what a caller hands a manager to open a screen: the content type it is registered
// under and optional open and close callbacks.
//
// Rules:
// - Parameters are created by the caller and held through std::shared_ptr: the view (Params) and
//   its manager (ActiveParams) keep them while the screen is shown, so a caller may drop its own.
// - The callbacks run after the view's Opened / Closed events (see ContentBase).
#include <functional>
#include <string>

namespace framework {

class ContentParams {
 public:
  ContentParams() = default;
  explicit ContentParams(std::string contentType) : ContentType(std::move(contentType)) {}
  virtual ~ContentParams() = default;

  // A short text form for log lines, e.g. "ContentParams(ContentType=MainMenuPanel)".
  virtual std::string ToString() const;

  std::string ContentType;
  std::function<void(bool isSuccess)> CloseCallback;
  std::function<void()> OpenCallback;

 protected:
  ContentParams(const ContentParams&) = default;
  ContentParams& operator=(const ContentParams&) = default;
};

}  // namespace framework
