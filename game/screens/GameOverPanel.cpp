#include "game/screens/GameOverPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/math/Random.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"
#include "framework/runtime/CoroutineController.h"
#include "game/flow/PlayerData.h"
#include "game/screens/KiloFormatter.h"

SC_REGISTER_COMPONENT(game::GameOverPanel);

namespace game {

namespace {
constexpr const char* MissingParamsMessage = "Panel params required for opening the GameOverPanel.";
constexpr int RandomRewardMin = 100;
constexpr int RandomRewardMaxExclusive = 200;
constexpr int RandomRewardStep = 10;
const engine::Vector2 LeaderboardPositionWithAds{0, 165};
const engine::Vector2 LeaderboardPositionWithoutAds{0, 50};
const engine::Vector2 EmojiPositionWithAds{0, 150};
const engine::Vector2 EmojiPositionWithoutAds{0, 50};

void SetActive(engine::Component* component, bool active) {
  if (component)
    component->gameObject().SetActive(active);
}

// Adds in 64 bits because the int sum could overflow: 2147483000 + 1000 is 2147484000, which is
// stored as 2147483647. A sum below zero is stored as 0.
void AddCoins(int amount) {
  const int64_t sum = int64_t(PlayerData::CurrencyAmount()) + amount;
  PlayerData::SetCurrencyAmount(int(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max())));
}
}  // namespace

// Visits the base fields first, then the authored ones under their own names. Runtime state such
// as _params or _shrinkedElements is not visited, as it is rebuilt by opening the panel.
void GameOverPanel::Fields(engine::FieldVisitor& f) {
  PanelView::Fields(f);
  f("_victoryEmoji", _victoryEmoji);
  f("_defeatEmoji", _defeatEmoji);
  f("_multiplierFields", _multiplierFields);
  f("_topArea", _topArea);
  f("_currencyElement", _currencyElement);
  f("_emojiArea", _emojiArea);
  f("_levelCompleteMessage", _levelCompleteMessage);
  f("_emojiBackground", _emojiBackground);
  f("_emojiImage", _emojiImage);
  f("_movingCoin", _movingCoin);
  f("_rejectButton", _rejectButton);
  f("_multipliedAmountText", _multipliedAmountText);
  f("_uiGroupWithAd", _uiGroupWithAd);
  f("_uiGroupWithNoAd", _uiGroupWithNoAd);
  f("_leaderboardTableElement", _leaderboardTableElement);
  f("_isLeaderboardActive", _isLeaderboardActive);
  f("_adsAvailable", _adsAvailable);
}

void GameOverPanel::OnDestroy() {
  // The emoji background turns in an endless loop, so it does not end by itself and has to be
  // stopped with the panel.
  _emojiBackgroundTweener.Kill();
}

engine::Button* GameOverPanel::ClaimButton() const {
  return _adsAvailable ? _uiGroupWithAd.ClaimButton.get() : _uiGroupWithNoAd.ClaimButton.get();
}

std::vector<engine::Transform*> GameOverPanel::ShrinkedElements() const {
  std::vector<engine::Transform*> elements;
  // The list holds Refs, so an element destroyed since setup reads as null and is left out; the
  // result can be shorter than the list.
  for (const auto& element : _shrinkedElements)
    if (element)
      elements.push_back(element.get());
  return elements;
}

// -- Opening. --

void GameOverPanel::Open(std::shared_ptr<framework::PanelParams> panelParams) {
  auto params = std::dynamic_pointer_cast<GameOverPanelParams>(panelParams);
  if (!params) {
    _log.Debug(MissingParamsMessage);
    return;
  }
  // -1 means that no amount was given. A draw of 137, for example, becomes 1370 coins. The result
  // is written into the caller's own parameter object, so its other holders see the drawn amount,
  // and opening again with the same object keeps it.
  if (params->EarnedCoin == -1)
    params->EarnedCoin =
        RandomRewardStep * engine::Random::Range(RandomRewardMin, RandomRewardMaxExclusive);
  _params = params;
  // The flag is cleared only after valid parameters, so a refused opening leaves the setup for the
  // next one. _params is already set here, which UpdatePanel relies on.
  if (_isFirstOpen) {
    InitializePanel();
    _isFirstOpen = false;
  }
  UpdatePanel();
  PanelView::Open(std::move(panelParams));
}

// Must run once: a second run would list the elements twice in _shrinkedElements. The click
// handler, button and amount label are picked here from _adsAvailable, so changing that flag after
// the first opening would leave them on the old layout while later code follows the new one.
void GameOverPanel::InitializePanel() {
  InitializeClaimButton();
  InitializeRejectButton();
  InitializeGroup();
  if (_currencyElement)
    Shrink(&_currencyElement->transform());
  // Picks the label of the active layout once, so the amount and count-down code need not know
  // which group is shown.
  _earnedAmountText =
      _adsAvailable ? _uiGroupWithAd.EarnedAmountText : _uiGroupWithNoAd.EarnedAmountText;
  if (_adsAvailable)
    for (const MultiplierField& field : _multiplierFields)
      if (field.FieldText)
        field.FieldText->SetText("x" + std::to_string(field.MultiplierValue));
  if (_levelCompleteMessage)
    Shrink(&_levelCompleteMessage->transform());
  InitializeResultArea();
  // The coins start from a transform of the active group, since the other group is hidden by
  // InitializeGroup.
  if (_movingCoin)
    _movingCoin->SetInitialTransform(_adsAvailable ? _uiGroupWithAd.InitialCoinTransform.get()
                                                   : _uiGroupWithNoAd.InitialCoinTransform.get());
}

void GameOverPanel::InitializeClaimButton() {
  _claimButton = ClaimButton();
  if (!_claimButton)
    return;
  if (_adsAvailable)
    _claimClicked = _claimButton->onClick.Add([this] { RequestRewardedVideo(); });
  else
    _claimClicked = _claimButton->onClick.Add([this] { OnClaimButtonClicked(); });
  Shrink(&_claimButton->transform());
}

void GameOverPanel::InitializeRejectButton() {
  if (!_rejectButton)
    return;
  _rejectButton->gameObject().SetActive(_adsAvailable);
  if (!_adsAvailable)
    return;
  _rejectClicked = _rejectButton->onClick.Add([this] { OnRejectButtonClicked(); });
  // Scaled to zero by hand rather than through Shrink, which keeps the button out of the common
  // pop-in: GrowRejectButton brings it in with its own delay. When the league table is active,
  // that call waits for the end of the climb.
  _rejectButton->transform().SetLocalScale({0, 0, 0});
  if (!_isLeaderboardActive)
    GrowRejectButton();
}

void GameOverPanel::InitializeGroup() {
  // Only the layout in use is shown.
  if (_uiGroupWithAd.GroupMainObject)
    _uiGroupWithAd.GroupMainObject->SetActive(_adsAvailable);
  if (_uiGroupWithNoAd.GroupMainObject)
    _uiGroupWithNoAd.GroupMainObject->SetActive(!_adsAvailable);
  // Only areas of the active layout are listed, so the later pop-in does not spend tweens on the
  // hidden group.
  if (_adsAvailable) {
    if (_uiGroupWithAd.MultiplierArea)
      Shrink(&_uiGroupWithAd.MultiplierArea->transform());
    if (_uiGroupWithAd.EarnedAmountArea)
      Shrink(&_uiGroupWithAd.EarnedAmountArea->transform());
  } else if (_uiGroupWithNoAd.EarnedAmountArea) {
    Shrink(&_uiGroupWithNoAd.EarnedAmountArea->transform());
  }
}

void GameOverPanel::InitializeResultArea() {
  // The league table and the emoji share the place: only one of them is shown.
  if (_isLeaderboardActive && _leaderboardTableElement) {
    SetActive(_emojiArea.get(), false);
    if (auto* rect = _leaderboardTableElement->GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition(_adsAvailable ? LeaderboardPositionWithAds
                                              : LeaderboardPositionWithoutAds);
    _leaderboardTableElement->gameObject().SetActive(true);
    // The table's object is switched on before it is initialized. It is not passed to Shrink, so
    // it drops in at full size with no pop-in.
    _leaderboardTableElement->Initialize();
    return;
  }
  SetActive(_leaderboardTableElement.get(), false);
  if (!_emojiArea)
    return;
  _emojiArea->SetAnchoredPosition(_adsAvailable ? EmojiPositionWithAds : EmojiPositionWithoutAds);
  _emojiArea->gameObject().SetActive(true);
  Shrink(&_emojiArea->transform());
}

// Hides the element by scale and lists it for the later pop-in. The pointer must not be null,
// which is why the callers test their Refs first.
void GameOverPanel::Shrink(engine::Transform* element) {
  element->SetLocalScale({0, 0, 0});
  _shrinkedElements.emplace_back(element);
}

void GameOverPanel::UpdatePanel() {
  // Cleared before anything else: while it is set, TogglePlayerInteraction(true) is ignored and
  // the pop-in could not unblock the buttons.
  _isRewardClaimed = false;
  TogglePlayerInteraction(false);
  if (_earnedAmountText) {
    engine::DOTween::Kill(_earnedAmountText.get());  // a count still running from the last opening
    _earnedAmountText->SetText("+" + std::to_string(_params->EarnedCoin));
  }
  // Puts the plain amount back, so a multiplied figure from the last opening does not remain.
  // Without advertisements this is the sum that a claim pays.
  SetResultEarnedAmount(_params->EarnedCoin);
  if (_levelCompleteMessage)
    _levelCompleteMessage->SetText(
        _params->IsSuccess ? fmt::format("LEVEL {0}\nCOMPLETED!", PlayerData::PlayerLevel())
                           : std::string("TRY\nAGAIN"));
  // Comes after the blocking call above, which stops the gauge. The gauge therefore sweeps already
  // during the drop, while the buttons do not react yet.
  if (_adsAvailable)
    ToggleGaugeMovement(true);
  if (_isLeaderboardActive && _leaderboardTableElement)
    _leaderboardTableElement->UpdateLeaderboard();
  else
    UpdateEmoji();
  // Undoes the hiding done by OnPopupExit in the previous opening.
  ShowExitElements(true);
  DropTopArea();
}

void GameOverPanel::UpdateEmoji() {
  const bool success = _params->IsSuccess;
  if (_emojiImage)
    _emojiImage->SetSprite(success ? _victoryEmoji : _defeatEmoji);
  engine::GameObject* background = _emojiBackground.get();
  if (!background)
    return;
  background->SetActive(success);
  // The old turn is stopped before the rotation is reset, as a running tween would write its own
  // angle over the identity on its next update.
  _emojiBackgroundTweener.Kill();
  background->transform().SetLocalRotation(engine::Quat::Identity());
  if (!success)
    return;
  // Adds a full 360 degrees around z in 5 seconds. A plain target of 360 would be the same
  // orientation as the start, hence the additive mode; linear easing hides the seam between loops.
  _emojiBackgroundTweener = engine::DOLocalRotate(background->transform(), {0, 0, 360},
                                                  EmojiTurnTime, engine::RotateMode::LocalAxisAdd)
                                .SetEase(engine::Ease::Linear)
                                .SetLoops(-1, engine::LoopType::Restart);
}

void GameOverPanel::ShowExitElements(bool visible) {
  if (_adsAvailable)
    SetActive(_uiGroupWithAd.MultiplierArea.get(), visible);
  SetActive(_claimButton.get(), visible);
  // The reject button belongs to the advertisement layout only.
  if (_adsAvailable || !visible)
    SetActive(_rejectButton.get(), visible);
}

void GameOverPanel::DropTopArea() {
  // Without a top area there is nothing to wait for, so the next stage starts at once and the
  // buttons still get unblocked.
  if (!_topArea) {
    OnTopAreaDropped();
    return;
  }
  // The tween can outlive the panel, so its callback holds a Ref and tests it instead of using a
  // bare pointer.
  engine::Ref<GameOverPanel> self(this);
  engine::DOTween::Kill(_topArea.get());
  engine::DOAnchorPosY(*_topArea, 0.0f, TopPanelDropTime)
      .SetEase(engine::Ease::InExpo)
      .OnComplete([self] {
        if (self)
          self->OnTopAreaDropped();
      });
}

void GameOverPanel::OnTopAreaDropped() {
  // With no table to animate, the pop-in follows the drop directly. Otherwise both the reject
  // button and the listed elements wait for the table's callback.
  if (!_isLeaderboardActive || !_leaderboardTableElement) {
    ExpandShrinkElements();
    return;
  }
  engine::Ref<GameOverPanel> self(this);
  _leaderboardTableElement->PlayUpdateAnimation([self] {
    if (!self)
      return;
    self->GrowRejectButton();
    self->ExpandShrinkElements();
  });
}

void GameOverPanel::GrowRejectButton() {
  if (!_rejectButton)
    return;
  engine::DOScale(_rejectButton->transform(), 1.0f, RejectButtonGrowTime)
      .SetDelay(RejectButtonDelay);
}

void GameOverPanel::ExpandShrinkElements() {
  engine::Ref<GameOverPanel> self(this);
  for (const auto& element : _shrinkedElements) {
    if (!element)
      continue;
    // Every element that finishes calls TogglePlayerInteraction(true). The repeats are harmless to
    // the buttons, and a click between two of them is covered by _isRewardClaimed.
    engine::DOScale(*element, 1.0f, ShrinkElementsExpansionTime)
        .SetEase(engine::Ease::OutExpo)
        .OnComplete([self] {
          if (self)
            self->TogglePlayerInteraction(true);
        });
  }
}

// -- Interaction and gauge. --

void GameOverPanel::TogglePlayerInteraction(bool canPlayerInteract) {
  // Ignores unblocking once a reward is taken, so a late pop-in cannot make the buttons clickable
  // for a second payment. Blocking is always let through.
  if (canPlayerInteract && _isRewardClaimed)
    return;
  if (_adsAvailable)
    ToggleGaugeMovement(canPlayerInteract);
  if (_claimButton)
    _claimButton->SetInteractable(canPlayerInteract);
  if (_rejectButton)
    _rejectButton->SetInteractable(canPlayerInteract);
}

void GameOverPanel::ToggleGaugeMovement(bool start) {
  engine::RectTransform* gauge = _uiGroupWithAd.MultiplierGauge.get();
  if (!gauge)
    return;
  // Stops any earlier sweep in both cases, so starting twice does not leave two tweens moving the
  // same gauge.
  engine::DOTween::Kill(gauge);
  if (!start)
    return;
  const engine::RectTransform* from = _uiGroupWithAd.MultiplierGaugeStartPos.get();
  const engine::RectTransform* to = _uiGroupWithAd.MultiplierGaugeEndPos.get();
  if (!from || !to)
    return;
  // Takes only x from the start marker and keeps the gauge's own y. The tween then runs to the end
  // marker and back without end, until the gauge is passed to Kill.
  gauge->SetAnchoredPosition({from->anchoredPosition().x, gauge->anchoredPosition().y});
  engine::DOAnchorPos(*gauge, to->anchoredPosition(), GaugeSweepTime, true)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .OnUpdate([self = engine::Ref<GameOverPanel>(this)] {
        if (self)
          self->UpdateGaugeMultiplier();
      });
}

void GameOverPanel::UpdateGaugeMultiplier() {
  const engine::RectTransform* gauge = _uiGroupWithAd.MultiplierGauge.get();
  if (!gauge || _multiplierFields.empty() || !_params)
    return;
  const float gaugeX = gauge->transform().position().x;
  // The last field is the fallback for a gauge at or beyond every field's x. Otherwise the first
  // field strictly to the right wins, so the list must run left to right. With fields at 0, 100
  // and 200 worth 2, 3 and 4, a gauge at 120 picks 4, and 1000 coins become 4000.
  int multiplier = _multiplierFields.back().MultiplierValue;
  for (const MultiplierField& field : _multiplierFields) {
    if (field.Field && field.Field->transform().position().x > gaugeX) {
      multiplier = field.MultiplierValue;
      break;
    }
  }
  // Runs every frame of the sweep; the label is formatted again only when the field changes.
  const int amount = multiplier * _params->EarnedCoin;
  if (amount != _resultEarnedAmount)
    SetResultEarnedAmount(amount);
}

void GameOverPanel::SetResultEarnedAmount(int amount) {
  _resultEarnedAmount = amount;
  if (_multipliedAmountText)
    _multipliedAmountText->SetText(KiloFormatter::KiloFormat(amount));
}

// -- Claiming. --

void GameOverPanel::OnClaimButtonClicked() {
  // Blocking comes first because it also stops the gauge in the advertisement layout; the amount
  // read below can then no longer change.
  TogglePlayerInteraction(false);
  _isRewardClaimed = true;
  PlayScoreAnimation(_resultEarnedAmount, 0, _earnedAmountText.get(), "", nullptr);
  OnPopupExit(nullptr);
}

void GameOverPanel::OnRejectButtonClicked() {
  TogglePlayerInteraction(false);
  _isRewardClaimed = true;
  // Drops the multiplier the gauge had reached. It has to follow the blocking call, or another
  // gauge update could overwrite the plain amount before it is paid.
  SetResultEarnedAmount(_params ? _params->EarnedCoin : 0);
  PlayScoreAnimation(_resultEarnedAmount, 0, _earnedAmountText.get(), "", nullptr);
  OnPopupExit(nullptr);
}

void GameOverPanel::RequestRewardedVideo() {}

void GameOverPanel::OnAdResulted(bool isRewardedWatched) {
  (void)isRewardedWatched;
}

void GameOverPanel::PlayScoreAnimation(int start, int end, engine::Text* text, std::string prefix,
                                       std::function<void()> onComplete) {
  // With no label there is nothing to count, but the caller's completion still has to run.
  if (!text) {
    if (onComplete)
      onComplete();
    return;
  }
  engine::Ref<engine::Text> label(text);
  // The counter is shared by the getter, setter and update callbacks, so it lives as long as the
  // tween and not just for this call. SetTarget(text) lets UpdatePanel find and kill the count
  // through the label.
  auto value = std::make_shared<int>(start);
  engine::DOTween::To([value] { return *value; }, [value](int next) { *value = next; }, end,
                      ScoreAnimationTime)
      .SetEase(engine::Ease::OutCubic)
      .SetUpdate(true)
      .SetTarget(text)
      .OnUpdate([label, value, prefix = std::move(prefix)] {
        if (label)
          label->SetText(prefix + KiloFormatter::KiloFormat(*value));
      })
      .OnComplete(std::move(onComplete));
}

void GameOverPanel::OnPopupExit(std::function<void()> eventToTrigger) {
  // Hides the buttons and the multiplier area, then starts the coins with the amount already
  // settled by the click handler.
  ShowExitElements(false);
  PlayMovingCoinAnimation(_resultEarnedAmount, std::move(eventToTrigger));
}

void GameOverPanel::PlayMovingCoinAnimation(int amount, std::function<void()> eventToTrigger) {
  // Captures the parameters, not the panel: the payment and the completion must happen even if
  // the panel is closed or destroyed before the last coin lands.
  std::shared_ptr<GameOverPanelParams> params = _params;
  auto onFirstCoin = [amount] { AddCoins(amount); };
  auto onLastCoin = [params, eventToTrigger = std::move(eventToTrigger)] {
    framework::CoroutineController::DoAfterGivenTime(CompletionDelay, [params, eventToTrigger] {
      if (eventToTrigger)
        eventToTrigger();
      if (params && params->OnCompleted)
        params->OnCompleted();
    });
  };
  // Without an animator the payment happens immediately, while the completion still waits for
  // CompletionDelay. The order stays the same: payment first, then completion.
  if (!_movingCoin) {
    onFirstCoin();
    onLastCoin();
    return;
  }
  _movingCoin->Move(std::move(onFirstCoin), std::move(onLastCoin));
}

// -- Closing. --

void GameOverPanel::OnClosed() {
  if (_adsAvailable)
    ToggleGaugeMovement(false);
  // Before the first valid opening the rows have not recorded their places yet.
  if (!_isFirstOpen && _isLeaderboardActive && _leaderboardTableElement)
    if (LeaderboardCompetitorsFrame* frame = _leaderboardTableElement->CompetitorsFrame())
      frame->Reset();
  // Pop-ins or a drop still running would undo the reset.
  for (const auto& element : _shrinkedElements) {
    if (!element)
      continue;
    engine::DOTween::Kill(element.get());
    element->SetLocalScale({0, 0, 0});
  }
  if (_topArea) {
    engine::DOTween::Kill(_topArea.get());
    _topArea->SetAnchoredPosition({0, TopAreaStartY});
  }
  // The base class is told last, when the tweens are stopped and the elements are back in their
  // starting state. _params is left alone here.
  PanelView::OnClosed();
}

}  // namespace game
