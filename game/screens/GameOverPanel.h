#pragma once
// GameOverPanel: the result screen of a level. It drops its top area in, shows "LEVEL <n>
// COMPLETED!" or "TRY AGAIN", an emoji or the league table, the coins earned and a claim
// button; claiming counts the figure down while coins fly to the counter, pays the wallet when
// the first coin lands and reports completion (GameOverPanelParams::OnCompleted) one second of
// game time after the last.
//
// Layouts (_adsAvailable): the plain group pays EarnedCoin on claim. The advertisement group
// sweeps a gauge over the multiplier fields (the amount follows the field under it), its claim
// button asks for a rewarded video (RequestRewardedVideo, no behaviour yet) and the reject button
// pays the plain EarnedCoin.
//
// Rules:
// - Open needs GameOverPanelParams: anything else logs "Panel params required for opening the
//   GameOverPanel." (debug level) and the panel stays hidden. EarnedCoin -1 is replaced by
//   10 x (100..199).
// - The first opening wires the buttons and the layout once; every opening re-reads the
//   parameters, drops the top area (0.35 s, in-expo) and pops the listed elements in (0.2 s,
//   out-expo). With the league table the climb plays between the drop and the pop-in.
// - Interaction is blocked from the start of an opening until the pop-in ends and again from the
//   first click to the next opening, so an opening pays once.
// - The count and the gauge run on unscaled time; the wait before OnCompleted on scaled time.
//   The payment and the completion outlive the panel's closing.
// - OnClosed resets the league rows, shrinks the listed elements and puts the top area back at
//   (0, 225) for the next drop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/navigation/PanelView.h"
#include "framework/runtime/KesLog.h"
#include "game/flow/GameOverPanelParams.h"
#include "game/screens/AdGroup.h"
#include "game/screens/LeaderboardTableElement.h"
#include "game/screens/MovingCoinAnimator.h"
#include "game/screens/MultiplierField.h"
#include "game/screens/NonAdGroup.h"

namespace game {

class GameOverPanel : public framework::PanelView {
 public:
  static constexpr float TopPanelDropTime = 0.35f;
  static constexpr float ShrinkElementsExpansionTime = 0.2f;
  static constexpr float TopAreaStartY = 225.0f;
  static constexpr float ScoreAnimationTime = 1.0f;
  static constexpr float CompletionDelay = 1.0f;
  static constexpr float GaugeSweepTime = 0.6f;
  static constexpr float RejectButtonDelay = 2.0f;
  static constexpr float RejectButtonGrowTime = 0.25f;
  static constexpr float EmojiTurnTime = 5.0f;

  void Fields(engine::FieldVisitor& f) override;
  void OnDestroy() override;

  using framework::PanelView::Open;
  void Open(std::shared_ptr<framework::PanelParams> panelParams) override;
  void OnClosed() override;

  // Reserved for a rewarded-video flow; nothing calls it yet.
  void OnAdResulted(bool isRewardedWatched);

  // The claim button of the layout in use (bot).
  engine::Button* ClaimButton() const;
  // The advertisement layout's reject button (bot).
  engine::Button* RejectButton() const { return _rejectButton.get(); }
  // What the exit would pay now.
  int ResultEarnedAmount() const { return _resultEarnedAmount; }
  // The parameters of the current opening; null before a valid one.
  const std::shared_ptr<GameOverPanelParams>& GameOverParams() const { return _params; }
  engine::Text* EarnedAmountText() const { return _earnedAmountText.get(); }
  // Elements that pop in on every opening, in the order they were listed.
  std::vector<engine::Transform*> ShrinkedElements() const;

  // -- Authored. --
  std::string _victoryEmoji;
  std::string _defeatEmoji;
  std::vector<MultiplierField> _multiplierFields;  // left to right
  engine::Ref<engine::RectTransform> _topArea;
  engine::Ref<engine::RectTransform> _currencyElement;
  engine::Ref<engine::RectTransform> _emojiArea;
  engine::Ref<engine::Text> _levelCompleteMessage;
  engine::Ref<engine::GameObject> _emojiBackground;
  engine::Ref<engine::Image> _emojiImage;
  engine::Ref<MovingCoinAnimator> _movingCoin;
  engine::Ref<engine::Button> _rejectButton;
  engine::Ref<engine::Text> _multipliedAmountText;
  AdGroup _uiGroupWithAd;
  NonAdGroup _uiGroupWithNoAd;
  engine::Ref<game::LeaderboardTableElement> _leaderboardTableElement;
  bool _isLeaderboardActive = true;
  bool _adsAvailable = false;

  game::LeaderboardTableElement* LeaderboardTableElement() const {
    return _leaderboardTableElement.get();
  }

  framework::KesLog _log{"GameOverPanel", framework::DebugLevels::Debug};

 private:
  void InitializePanel();
  void InitializeClaimButton();
  void InitializeRejectButton();
  void InitializeGroup();
  void InitializeResultArea();
  void UpdatePanel();
  void UpdateEmoji();
  void DropTopArea();
  void OnTopAreaDropped();
  void ShowExitElements(bool visible);
  void GrowRejectButton();
  void Shrink(engine::Transform* element);
  void ExpandShrinkElements();

  void TogglePlayerInteraction(bool canPlayerInteract);
  void ToggleGaugeMovement(bool start);
  void UpdateGaugeMultiplier();
  void SetResultEarnedAmount(int amount);

  void OnClaimButtonClicked();
  void OnRejectButtonClicked();
  void RequestRewardedVideo();
  void PlayScoreAnimation(int start, int end, engine::Text* text, std::string prefix,
                          std::function<void()> onComplete);
  void OnPopupExit(std::function<void()> eventToTrigger);
  void PlayMovingCoinAnimation(int amount, std::function<void()> eventToTrigger);

  std::vector<engine::Ref<engine::Transform>> _shrinkedElements;
  std::shared_ptr<GameOverPanelParams> _params;
  engine::Ref<engine::Text> _earnedAmountText;
  engine::Ref<engine::Button> _claimButton;
  engine::Tween _emojiBackgroundTweener;
  bool _isFirstOpen = true;
  // Set by the first click of an opening: later pop-in completions leave interaction blocked.
  bool _isRewardClaimed = false;
  int _resultEarnedAmount = 0;
  engine::Subscription _claimClicked;
  engine::Subscription _rejectClicked;
};

}  // namespace game
