#pragma once
// AdUiController: the advertisement screens' controller; its start-up hook does nothing (the
// advertisement SDK is not part of this build).
#include "engine/core/MonoBehaviour.h"

namespace framework {

class AdUiController : public engine::MonoBehaviour {
 public:
  void Start() override;
};

}  // namespace framework
