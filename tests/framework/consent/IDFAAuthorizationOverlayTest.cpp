#include "framework/consent/IDFAAuthorizationOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/framework/consent/ConsentFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

namespace framework {
namespace {

using sc::test::ConsentTest;
using Status = IDFAAuthorizationStatus;

TEST_F(ConsentTest, LaterReportsTwiceClosesTheOverlayAndRunsThePendingCallback) {
  AskForAuthorization(/*atStart=*/false);
  ASSERT_EQ(ActiveOverlay(), "IDFAAuthorizationOverlay");
  Seconds(AnimationSeconds);

  ASSERT_TRUE(laterButton->Press());
  const std::vector<std::string> reports = {ExpectedReport("Later", false, true, 1)};
  EXPECT_EQ(AnalyticsReports(), reports);
  EXPECT_EQ(AppsFlyerReports(), reports);
  EXPECT_EQ(sdk.gameAnalytics.DesignEvents().back(),
            "ATTCustomOverlay:AbTestId_" + std::to_string(KesGm::Config()->AbTestId()) +
                ":AbTestGroup_" + std::to_string(KesGm::Config()->AbTestGroup()) +
                ":Result_Later:AtStart_False");
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(systemPrompts, 0);
  EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationRequested());
  EXPECT_FALSE(laterButton->interactable());
  Seconds(AnimationSeconds);
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_FALSE(prePrompt().gameObject().activeSelf());
}

TEST_F(ConsentTest, AllowReportsTwiceAsksTheSystemAndStaysOpenUntilTheStatusChanges) {
  AskForAuthorization(/*atStart=*/true);
  Seconds(AnimationSeconds);
  ASSERT_TRUE(prePrompt().IsGlowing());

  ASSERT_TRUE(allowButton->Press());
  const std::vector<std::string> reports = {ExpectedReport("Allow", true, false, 1)};
  EXPECT_EQ(AnalyticsReports(), reports);
  EXPECT_EQ(AppsFlyerReports(), reports);
  EXPECT_TRUE(KesGmIDFAController::IDFAAuthorizationRequested());
  EXPECT_EQ(systemPrompts, 1);
  // The glow is back at its colour, fully opaque.
  EXPECT_FALSE(prePrompt().IsGlowing());
  EXPECT_EQ(glowImage->color(), engine::Color(0.2f, 0.9f, 0.4f, 1.0f));

  Seconds(AnimationSeconds);
  EXPECT_EQ(ActiveOverlay(), "IDFAAuthorizationOverlay");
  EXPECT_FALSE(allowButton->interactable());
  EXPECT_FALSE(laterButton->interactable());
  EXPECT_EQ(callbacks, 0);

  AnswerSystemPrompt(Status::Denied);
  EXPECT_EQ(callbacks, 1);
  Seconds(AnimationSeconds);
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_EQ(sdk.appsFlyer.EventsNamed("ATTNativeOverlay").size(), 1u);
}

TEST_F(ConsentTest, APrePromptAskedForBehindTheLoadingOverlayOpensOnceThatHasClosed) {
  overlays().Open("LoadingOverlay");
  Seconds(AnimationSeconds);
  ASSERT_TRUE(loadingOverlay().gameObject().activeSelf());
  AskForAuthorization(/*atStart=*/true);
  EXPECT_EQ(ActiveOverlay(), "LoadingOverlay");

  overlays().Close();
  Seconds(AnimationSeconds);
  ASSERT_EQ(ActiveOverlay(), "IDFAAuthorizationOverlay");
  ASSERT_NE(prePrompt().CurrentParams(), nullptr);
  EXPECT_TRUE(prePrompt().CurrentParams()->OpenedAtStart);
  EXPECT_FALSE(prePrompt().CurrentParams()->IsInitial);
  EXPECT_TRUE(prePrompt().CurrentParams()->AnimationEnabled);
  EXPECT_EQ(overlays().Closed.count(), 0u);  // the wait was let go
}

TEST_F(ConsentTest, TheThirdOpeningReportsCountThree) {
  for (int opening = 1; opening <= 3; ++opening) {
    sc::test::RaiseForTest(KesGmIDFAController::IDFACustomUiAuthorizationInitiated, false, false);
    ASSERT_EQ(ActiveOverlay(), "IDFAAuthorizationOverlay") << opening;
    Seconds(AnimationSeconds);
    ASSERT_TRUE(laterButton->Press());
    Seconds(AnimationSeconds);
  }
  EXPECT_EQ(IDFAAuthorizationOverlay::_totalShowCount(), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("attOverlayTotalShowCountKey"), 3);
  ASSERT_EQ(AppsFlyerReports().size(), 3u);
  EXPECT_EQ(AppsFlyerReports().back(), ExpectedReport("Later", false, false, 3));
  EXPECT_EQ(AnalyticsReports().back(), ExpectedReport("Later", false, false, 3));
}

TEST_F(ConsentTest, TheTextsComeFromTheRemoteStringsOrTheirDefaults) {
  AskForAuthorization(/*atStart=*/true);
  EXPECT_EQ(headerText->text(), RemoteHeader);
  EXPECT_EQ(descriptionText->text(), "97% of users want to see tailored ads.");
  EXPECT_TRUE(allowButton->interactable());
  EXPECT_TRUE(laterButton->interactable());
}

TEST_F(ConsentTest, AnyStatusChangeClosesTheOpenPrePrompt) {
  const size_t listeners = KesGmIDFAController::AuthorizationStatusChanged.count();
  AskForAuthorization(/*atStart=*/true);
  Seconds(AnimationSeconds);
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatusChanged.count(), listeners + 1);
  sc::test::RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged, Status::Authorized);
  Seconds(AnimationSeconds);
  EXPECT_EQ(ActiveOverlay(), "");
  EXPECT_FALSE(prePrompt().IsGlowing());
}

TEST_F(ConsentTest, UpdateRequiredOpensTheUpdatePopup) {
  sc::test::RaiseForTest(KesGmControllerBase::UpdateRequired);
  Seconds(AnimationSeconds);
  framework::ContentBase* popup = popups().ActiveView();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ContentType, "UpdateRequiredPopup");
}

}  // namespace
}  // namespace framework
