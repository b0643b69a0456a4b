/*
 * Checks the ready-made screens: that they can be created by name, that the no-connection overlay
 * follows the connection status, and that the update popup and the consent overlay open the right
 * URL. Connection tests feed a reachability value to the controller through a callback and step
 * frames until its poll sees it. URL tests replace the platform's opener with a script that passes
 * its argument back through a FIFO, so they compare what a real child process was given. The
 * opener and the connection state are global, so the helpers put both back after a test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceFacts.h"
#include "engine/input/PointerInput.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/navigation/AdContentTypes.h"
#include "framework/navigation/ConsentOverlay.h"
#include "framework/navigation/KesButton.h"
#include "framework/navigation/NoInternetOverlay.h"
#include "framework/navigation/UpdateRequiredPopup.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGm.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogType;
using engine::NetworkReachability;
using framework::InternetConnectionController;
using Lines = std::vector<std::string>;

TEST(CommonScreensRegistryTest, EveryCommonScreenIsCreatableByName) {
  for (const char* name : {"BlackenManager", "NoInternetOverlay", "LoadingOverlay",
                           framework::AdContentTypes::AdsNotReadyOverlay, "ConsentOverlay",
                           "UpdateRequiredPopup", "AdUiController"}) {
    std::unique_ptr<engine::Component> made = engine::ComponentRegistry::Create(name);
    // An assertion, not an expectation: a name that is not registered gives null, and the next
    // check would dereference it.
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->TypeName(), name);
  }
}

// Points the platform's URL opener somewhere for one test and puts the old facts back.
class UrlOpenerScope {
 public:
  explicit UrlOpenerScope(const std::string& opener) : _saved(engine::DeviceFacts::Current()) {
    // Works on a copy with only the opener changed, so the other device facts stay as they were
    // during the test.
    engine::DeviceFacts facts = _saved;
    facts.urlOpener = opener;
    engine::DeviceFacts::Set(facts);
  }
  ~UrlOpenerScope() { engine::DeviceFacts::Set(_saved); }
  UrlOpenerScope(const UrlOpenerScope&) = delete;
  UrlOpenerScope& operator=(const UrlOpenerScope&) = delete;

 private:
  engine::DeviceFacts _saved;
};

// An opener script that writes the URL it was given into a FIFO: reading the FIFO waits for the
// opener itself, not for a timer.
class RecordingOpener {
 public:
  RecordingOpener() {
    EXPECT_EQ(mkfifo(_fifo.c_str(), 0600), 0);
    // The temporary stream is flushed and closed at the end of this statement, so the script is
    // complete before it is made executable. Its redirection into the FIFO blocks until a reader
    // has the other end open.
    std::ofstream(_script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << _fifo << "'\n";
    std::filesystem::permissions(_script, std::filesystem::perms::owner_all);
  }
  const std::string& script() const { return _script; }
  // The URL the opener received. The wait is bounded only so that an opener that was never
  // started fails the test instead of hanging it.
  std::string Received() const {
    // Without O_NONBLOCK this open would itself wait for a writer, and hang for good if the opener
    // never started. With it the open returns at once and poll does the waiting.
    const int fd = ::open(_fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
      return "<no fifo>";
    std::string received;
    char buffer[256];
    pollfd waiting{fd, POLLIN, 0};
    // Each round waits up to 20 s for data or for the writer to close. The URL may arrive in
    // pieces, so the reads are appended; a read of 0 means that the script has closed its end, and
    // the loop stops there without waiting out the limit.
    while (::poll(&waiting, 1, 20000) == 1) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0)
        break;
      received.append(buffer, size_t(n));
    }
    ::close(fd);
    if (received.empty())
      return "<the opener was not started>";
    return received.substr(0, received.find('\n'));
  }

 private:
  // Declared first because both paths below are built from it, and members are initialised in this
  // order.
  sc::test::TempDir _dir;
  std::string _fifo = _dir.file("url.fifo");
  std::string _script = _dir.file("opener.sh");
};

// Judges by the absence of an Application.OpenURL line in the log, so the capture has to exist
// before the URL is opened.
bool OpenerStarted(const engine::LogCapture& logs) {
  return !logs.Contains("Application.OpenURL");
}

// The no-connection overlay on a connection the test switches on and off.
class NoInternetOverlayTest : public sc::test::EngineTest {
 protected:
  NoInternetOverlayTest() {
    // The controller's state is static and outlives a test, so it is cleared before this one sets
    // its own source.
    InternetConnectionController::ResetStaticState();
    InternetConnectionController::SetReachabilitySource([this] { return reachability; });
    events.Watch(overlay, "noInternet");
    Frames(1);  // the first frame of a manual clock lasts no time
    InternetConnectionController::Initialize();
  }
  ~NoInternetOverlayTest() override {
    // The source captures this fixture, so it is taken out before the members it reads are
    // destroyed.
    InternetConnectionController::SetReachabilitySource({});
    InternetConnectionController::ResetStaticState();
  }

  bool Shown() const { return scene.overlays.ActiveOverlayView() == &overlay; }
  void OpenAndSettle() {
    ASSERT_EQ(scene.overlays.Open("NoInternetOverlay"), &overlay);
    Frames(30);
    // Drops the opening events, so the next Take() returns only what happened afterwards.
    events.Take();
  }
  // Frames until the overlay is no longer shown, at most `limit`; -1 when it stays.
  int FramesUntilClosed(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (!Shown())
        return frame;
    }
    return -1;
  }

  NetworkReachability reachability = NetworkReachability::NotReachable;
  sc::test::NavigationTestScene scene;
  framework::NoInternetOverlay& overlay =
      scene.AddView<framework::NoInternetOverlay>(scene.overlays, "NoInternetOverlay");
  sc::test::EventLog events;
};

TEST_F(NoInternetOverlayTest, ClosesItselfWithinASecondOfTheConnectionReturning) {
  OpenAndSettle();
  Frames(120);
  EXPECT_TRUE(Shown());  // offline, it stays
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // One poll per second of real time, then the 0.2 s closing animation.
  const int frames = FramesUntilClosed(120);
  ASSERT_NE(frames, -1);
  // At most 60 frames until the next poll, 12 for the 0.2 s animation and 2 to spare: 74 in all.
  EXPECT_LE(frames, 60 + 12 + 2);
  EXPECT_FALSE(overlay.gameObject().activeSelf());
  EXPECT_EQ(events.Take(), Lines({"noInternet.Closed:false"}));
}

TEST_F(NoInternetOverlayTest, ALostConnectionKeepsItOpen) {
  reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  // Long enough to include a one-second poll, so the status is already true when the overlay opens
  // and the later change is a real loss of connection.
  Frames(61);
  ASSERT_TRUE(InternetConnectionController::HasConnection());
  OpenAndSettle();
  reachability = NetworkReachability::NotReachable;
  Frames(120);
  EXPECT_FALSE(InternetConnectionController::HasConnection());
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(NoInternetOverlayTest, OnceClosedItNoLongerListensUntilOpenedAgain) {
  OpenAndSettle();
  scene.overlays.Close();
  Frames(30);
  ASSERT_FALSE(Shown());
  events.Take();
  // Sets the status directly, without waiting for a poll. A handler left over from the first
  // opening would show here as another event.
  InternetConnectionController::SetHasConnection(true);
  Frames(30);
  EXPECT_TRUE(events.Take().empty());  // no second closing of a closed overlay

  // Back to offline, so that the next true is a change again.
  InternetConnectionController::SetHasConnection(false);
  OpenAndSettle();
  InternetConnectionController::SetHasConnection(true);
  Frames(30);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(events.Take(), Lines({"noInternet.Closed:false"}));
}

TEST_F(NoInternetOverlayTest, ADestroyedOverlayLeavesTheStatusEventSafe) {
  OpenAndSettle();
  engine::Object::Destroy(&overlay.gameObject());
  Frames(1);
  InternetConnectionController::SetHasConnection(true);  // must not reach the destroyed view
  Frames(30);
  EXPECT_EQ(scene.overlays.ActiveOverlayView(), nullptr);
}

class UpdateRequiredPopupTest : public sc::test::EngineTest {
 protected:
  UpdateRequiredPopupTest() {
    engine::GameObject& ok = engine::GameObject::Create("Ok", popup.transform());
    okButton = &ok.AddComponent<framework::KesButton>();
    // Wired before the popup is opened below, so the button is in place when the view first
    // becomes active.
    popup.OkButton = okButton;
    Frames(1);
    scene.popups.Open("UpdateRequiredPopup");
    Frames(30);
  }

  sc::test::NavigationTestScene scene;
  framework::UpdateRequiredPopup& popup =
      scene.AddView<framework::UpdateRequiredPopup>(scene.popups, "UpdateRequiredPopup");
  framework::KesButton* okButton = nullptr;
  RecordingOpener opener;
};

TEST_F(UpdateRequiredPopupTest, TheOkButtonOpensTheStorePageAndTheUpdateStaysRequired) {
  ASSERT_EQ(scene.popups.ActivePopupView(), &popup);
  UrlOpenerScope scope(opener.script());
  engine::LogCapture logs;
  ASSERT_TRUE(okButton->Press());
  // Checked before reading the FIFO: with no opener running, Received() would wait out its 20 s
  // first.
  ASSERT_TRUE(OpenerStarted(logs)) << logs.Texts(LogType::Error).front();
  EXPECT_EQ(opener.Received(), framework::KesGm::StorePageUrl());
  // More than a closing animation needs, so a popup that had begun to close would be gone by the
  // check.
  Frames(30);
  EXPECT_EQ(scene.popups.ActivePopupView(), &popup);
}

// The consent overlay under a screen canvas: a text whose first words are a link.
class ConsentOverlayTest : public sc::test::EngineTest {
 protected:
  ConsentOverlayTest() {
    engine::RequireRectTransform(canvas);
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& object = engine::GameObject::Create("Consent", canvas.transform());
    engine::RequireRectTransform(object).SetAnchors({0, 0}, {1, 1});
    // Kept inactive until the manager opens it, so the overlay has its text and its definition
    // before it first becomes active.
    object.SetActive(false);
    consent = &object.AddComponent<framework::ConsentOverlay>();
    engine::GameObject& label = engine::GameObject::Create("Text", object.transform());
    engine::RequireRectTransform(label).SetSizeDelta({900, 400});
    text = &label.AddComponent<engine::Text>();
    text->SetText(R"(<link="https://example.com/privacy">Privacy Policy</link> and the terms)");
    consent->_text = text;
    manager.AddDefinition("ConsentOverlay", consent);
    Frames(1);
    manager.Open("ConsentOverlay");
    Frames(30);
  }

  // The screen point at the middle of the laid-out character `index`.
  engine::Vector2 CharacterCentre(int index) {
    const engine::TextLayout& layout = text->layout();
    const engine::LaidOutGlyph& glyph = layout.glyphs.at(size_t(index));
    const engine::Vector2 origin = text->LineOrigin(glyph.line);
    const float height = layout.lines.at(size_t(glyph.line)).height;
    // The glyph's middle in the text's own space, with y growing upwards: half the advance to the
    // right of its start and half the line height below the line's origin. With origin (-450,
    // 200), glyph x 30, advance 10 and height 40 this is (-415, 180), which the transform then
    // takes to world space.
    const engine::Vector3 world = text->transform().TransformPoint(
        engine::Vector3(origin.x + glyph.x + glyph.advance / 2, origin.y - height / 2, 0));
    return {world.x, world.y};
  }
  void Tap(engine::Vector2 at) {
    // Press and release fall in separate frames, so the input is seen going down and then up.
    input.Down(0, at);
    Frames(1);
    input.Up(0, at);
    Frames(1);
  }

  engine::GameObject& canvas = engine::GameObject::Create("Canvas");
  engine::GameObject& overlays = engine::GameObject::Create("Overlays", canvas.transform());
  framework::OverlayManager& manager = overlays.AddComponent<framework::OverlayManager>();
  framework::ConsentOverlay* consent = nullptr;
  engine::Text* text = nullptr;
  engine::PointerInput& input = engine::PointerInput::For(engine());
};

TEST_F(ConsentOverlayTest, ATapOnALinkOpensItsId) {
  // Character 3 lies within "Privacy Policy", which is link 0. This makes sure that the tap below
  // really aims at the link.
  ASSERT_EQ(text->FindIntersectingLink(CharacterCentre(3)), 0);
  RecordingOpener opener;
  UrlOpenerScope scope(opener.script());
  engine::LogCapture logs;
  Tap(CharacterCentre(3));
  ASSERT_TRUE(OpenerStarted(logs)) << logs.Texts(LogType::Error).front();
  EXPECT_EQ(opener.Received(), "https://example.com/privacy");
}

TEST_F(ConsentOverlayTest, ATapBesideTheLinksOpensNothing) {
  const int last = int(text->layout().glyphs.size()) - 1;
  ASSERT_EQ(text->FindIntersectingLink(CharacterCentre(last)), -1);
  // Any attempt to open a URL would log that this opener cannot start.
  UrlOpenerScope scope("no-such-opener-shapeclash");
  engine::LogCapture logs;
  Tap(CharacterCentre(last));
  consent->OnOkButtonClicked();
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(logs.lines().empty()) << logs.Texts().front();
  EXPECT_EQ(manager.ActiveOverlayView(), consent);
}

}  // namespace
