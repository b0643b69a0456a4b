#pragma once
// PopupParams: parameters of a popup: how it waits (NavigationType), whether it may pass a panel's
// blacklist (ForceShow), and the sorting order the popup manager stamps when it opens it.
//
// Rules:
// - Equality is by content type: Equals(const PopupParams*) is true for the same object, false
//   for null, else true when the ContentType strings are equal (navigation type and the rest are
//   ignored). Equals(const ContentParams*) also requires the same concrete class. operator== is
//   the typed comparison; the hash is the hash of ContentType.
// - The constructor's showBackgroundImage is accepted and not stored.
#include <cstddef>
#include <functional>
#include <string>

#include "framework/navigation/ContentParams.h"
#include "framework/navigation/NavigationType.h"

namespace framework {

class PopupParams : public ContentParams {
 public:
  PopupParams() = default;
  explicit PopupParams(std::string contentType,
                       framework::NavigationType navigationType = framework::NavigationType::Queue,
                       bool forceShow = false, bool showBackgroundImage = true);
  PopupParams(const PopupParams&) = default;
  PopupParams& operator=(const PopupParams&) = default;

  bool Equals(const PopupParams* other) const;
  bool Equals(const ContentParams* other) const;
  size_t GetHashCode() const { return std::hash<std::string>{}(ContentType); }
  bool operator==(const PopupParams& other) const { return Equals(&other); }
  std::string ToString() const override;

  framework::NavigationType NavigationType = framework::NavigationType::Queue;
  bool ForceShow = false;
  int SortingOrder = 0;
};

}  // namespace framework

template <>
struct std::hash<framework::PopupParams> {
  size_t operator()(const framework::PopupParams& params) const { return params.GetHashCode(); }
};
