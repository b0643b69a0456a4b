#pragma once
// CreativeController: a developer toggle for recording creatives: the B key hides and shows the
// player-facing gauges of the mini-games.
//
// Rules:
// - IsPlayerBarActive starts true; each frame the B key goes down, it flips.
#include "engine/core/MonoBehaviour.h"
#include "engine/input/KeyCode.h"

namespace game {

class CreativeController : public engine::MonoBehaviour {
 public:
  static constexpr engine::KeyCode ToggleKey = engine::KeyCode::B;

  static inline bool IsPlayerBarActive = true;

  void Update() override;
};

}  // namespace game
