#pragma once
// PanelParams: parameters of a panel; carries a transition image the framework never reads.
// PanelParamsOf<Derived>: base for derived panel parameters; gives them a CreateShallowCopy that
// copies the whole derived object.
//
// Rules:
// - CreateShallowCopy returns a member-wise copy of the same concrete class: references
//   (TransitionImage, callbacks) are shared, not copied. A derived class gets that by deriving
//   from PanelParamsOf<Derived> (or overriding CreateShallowCopy itself).
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "framework/navigation/ContentParams.h"

namespace engine {
class Image;
}

namespace framework {

class PanelParams : public ContentParams {
 public:
  PanelParams() = default;
  explicit PanelParams(std::string contentType) : ContentParams(std::move(contentType)) {}
  PanelParams(const PanelParams&) = default;
  PanelParams& operator=(const PanelParams&) = default;

  virtual std::shared_ptr<PanelParams> CreateShallowCopy() const;
  std::string ToString() const override;

  engine::Ref<engine::Image> TransitionImage;
};

template <class Derived, class Base = PanelParams>
class PanelParamsOf : public Base {
 public:
  using Base::Base;
  std::shared_ptr<PanelParams> CreateShallowCopy() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace framework
