/*
 * Builds popup parameters and compares them: the comparison against the base type checks for null
 * and class, then hands over to the typed one, which looks at the content type alone.
 */
#include "framework/navigation/PopupParams.h"

#include <typeinfo>

namespace framework {

PopupParams::PopupParams(std::string contentType, framework::NavigationType navigationType,
                         bool forceShow, bool showBackgroundImage)
    : ContentParams(std::move(contentType)), NavigationType(navigationType), ForceShow(forceShow) {
  (void)showBackgroundImage;
}

bool PopupParams::Equals(const PopupParams* other) const {
  if (other == this)
    return true;
  if (!other)
    return false;
  return ContentType == other->ContentType;
}

bool PopupParams::Equals(const ContentParams* other) const {
  if (!other)
    return false;
  // An exact class match: through this overload a subclass object and a plain PopupParams are
  // never equal, and the static_cast below relies on it.
  if (typeid(*other) != typeid(*this))
    return false;
  return Equals(static_cast<const PopupParams*>(other));
}

std::string PopupParams::ToString() const {
  return "PopupParams(ContentType=" + ContentType + ", NavigationType=" +
         (NavigationType == framework::NavigationType::Stack ? "Stack" : "Queue") +
         ", ForceShow=" + (ForceShow ? "true" : "false") + ")";
}

}  // namespace framework
