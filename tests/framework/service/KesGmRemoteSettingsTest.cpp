#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/service/KesGmRemoteSettings.h"
#include "framework/service/RemoteVariable.h"
#include "tests/framework/service/ClientTest.h"
#include "tests/support/OwnedEventTestSeams.h"

using sc::test::RaiseForTest;

namespace {

using framework::KesGm;
using framework::RemoteBool;
using framework::RemoteFloat;
using framework::RemoteInt;
using framework::RemoteString;
using Status = framework::KesGm::InitializationStatus;

// Drives the provider through the facade's events, as the handshake does.
class RemoteSettingsTest : public sc::test::ClientTest {
 protected:
  framework::KesRemoteSettingsProvider& provider() { return KesGm::RemoteSettings(); }

  void Online(const std::string& settingsText) {
    provider();  // made on first access, as the host does before the handshake
    engine::Json parameters = {{"playerId", 1}, {"settings", settingsText}};
    RaiseForTest(KesGm::Initialized, parameters, KesGm::GameSettings());
  }
  void Save(const std::string& text) { engine::PlayerPrefs::SetString("settings", text); }
  std::string Saved() { return engine::PlayerPrefs::GetString("settings", "<none>"); }

  // Both events pass a bool that says whether settings were available, from the service or from
  // the store. Call it before the settings arrive, or the first entries are missed.
  void Record() {
    _received = provider().RemoteSettingsReceived.Add([this](bool s) { received.push_back(s); });
    _initialized = provider().Initialized.Add([this](bool s) { initialized.push_back(s); });
  }

  std::vector<bool> received, initialized;

 private:
  // Declared after the vectors, so these are destroyed first and no handler can write to a vector
  // that is gone.
  engine::Subscription _received, _initialized;
};

TEST_F(RemoteSettingsTest, FirstRunOfflineCompletesFalseAndKeepsDefaults) {
  Record();
  RemoteInt level("level", 4);
  RemoteBool flag("flag", true);
  KesGm::SetStatus(Status::WaitingToConnectInternet);
  // Arrival is reported inside SetStatus, but completion is still open. The gap lets code react to
  // the values before the game is told it may go on.
  EXPECT_EQ(received, std::vector<bool>{false});
  EXPECT_TRUE(initialized.empty());
  EXPECT_FALSE(provider().IsInitialized);
  Frames(1);  // 1/60 s: less than one physics step
  EXPECT_TRUE(initialized.empty());
  Seconds(0.05);
  EXPECT_EQ(initialized, std::vector<bool>{false});
  EXPECT_TRUE(provider().IsInitialized);
  EXPECT_FALSE(provider().IsRemoteSettingsReceived);
  EXPECT_EQ(int(level), 4);
  EXPECT_TRUE(bool(flag));
  // The value equals the default because nothing remote was applied, and IsUpdated tells this
  // apart from a remote value that happens to match.
  EXPECT_FALSE(level.IsUpdated);
  // Offline mode runs once: a later failure changes nothing.
  KesGm::SetStatus(Status::Failed);
  EXPECT_EQ(received, std::vector<bool>{false});
}

TEST_F(RemoteSettingsTest, SecondRunOfflineServesTheSavedSettings) {
  Save(R"({"level":9,"flag":"False","name":"blue","speed":1.5})");
  RemoteInt level("level", 4);
  RemoteBool flag("flag", true);
  RemoteString name("name", "red");
  RemoteFloat speed("speed", 1);
  int updates = 0;
  engine::Subscription counted = level.ValueUpdated.Add([&] { ++updates; });
  Record();
  // Failed leads into the same offline mode as waiting for a connection. Saved settings exist this
  // time, so the events report true.
  KesGm::SetStatus(Status::Failed);
  EXPECT_EQ(received, std::vector<bool>{true});
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(int(level), 9);
  // The saved value is the text "False", read as a boolean word; a variable also prints itself in
  // this capitalised form.
  EXPECT_FALSE(bool(flag));
  EXPECT_EQ(std::string(name.value()), "blue");
  EXPECT_FLOAT_EQ(float(speed), 1.5f);
  EXPECT_TRUE(level.IsUpdated);
  EXPECT_EQ(level.Default(), 4);
  EXPECT_EQ(level.ToString(), "9");
  EXPECT_EQ(flag.ToString(), "False");
  EXPECT_EQ(std::string(name), "blue");
  EXPECT_EQ(speed.ToString(), "1.5");
  Seconds(0.1);
  EXPECT_EQ(initialized, std::vector<bool>{true});
}

TEST_F(RemoteSettingsTest, OnlineAfterOfflineUpdatesVariablesAndOverwritesTheStore) {
  // The store has no "absent" key and the later answer has no "other" key. So level goes 0, 1, 2
  // with two updates, other goes 0, 2 and absent goes 3, 8 with one update each.
  Save(R"({"level":1,"other":2})");
  RemoteInt level("level", 0);
  RemoteInt other("other", 0);
  RemoteInt absent("absent", 3);
  int levelUpdates = 0, otherUpdates = 0, absentUpdates = 0;
  engine::Subscription a = level.ValueUpdated.Add([&] { ++levelUpdates; });
  engine::Subscription b = other.ValueUpdated.Add([&] { ++otherUpdates; });
  engine::Subscription c = absent.ValueUpdated.Add([&] { ++absentUpdates; });
  Record();
  {
    engine::LogCapture capture;
    KesGm::SetStatus(Status::WaitingToConnectInternet);
    EXPECT_TRUE(
        capture.Contains("[RemoteVariable] : Key: 'absent' does not exist in ZinRemoteSettings."));
  }
  Seconds(0.1);
  EXPECT_EQ(int(level), 1);

  const std::string fresh = R"({"level":2,"absent":8})";
  Online(fresh);
  EXPECT_EQ(received, (std::vector<bool>{true, true}));
  EXPECT_EQ(int(level), 2);
  EXPECT_EQ(int(other), 2);  // missing now: keeps its value
  EXPECT_EQ(int(absent), 8);
  EXPECT_EQ(levelUpdates, 2);
  EXPECT_EQ(otherUpdates, 1);
  EXPECT_EQ(absentUpdates, 1);
  // The store is replaced, not merged: "other" is gone from it, although the variable keeps its 2
  // for this run.
  EXPECT_EQ(Saved(), fresh);
  Seconds(0.1);
  EXPECT_EQ(initialized, (std::vector<bool>{true, true}));
}

TEST_F(RemoteSettingsTest, OnlineFirstIgnoresLaterStatusChanges) {
  Record();
  Online(R"({"level":5})");
  // Once an online answer has arrived, a failed status must not bring back older saved values.
  KesGm::SetStatus(Status::Failed);
  EXPECT_EQ(received, std::vector<bool>{true});
  EXPECT_EQ(provider().GetInt("level", 0), 5);
}

TEST_F(RemoteSettingsTest, VariableCreatedAfterArrivalTakesTheRemoteValue) {
  Online(R"({"level":6})");
  // Made after the event has fired, so the constructor itself has to fetch the value; waiting for
  // the next event would leave it at 1.
  RemoteInt level("level", 1);
  EXPECT_EQ(int(level), 6);
  EXPECT_TRUE(level.IsUpdated);
}

TEST_F(RemoteSettingsTest, VariableWithoutKeyStaysAtItsDefault) {
  RemoteInt unkeyed("", 3);
  const size_t before = provider().RemoteSettingsReceived.count();
  Online(R"({"":9})");
  EXPECT_EQ(int(unkeyed), 3);
  EXPECT_FALSE(unkeyed.IsUpdated);
  EXPECT_EQ(provider().RemoteSettingsReceived.count(), before);
}

TEST_F(RemoteSettingsTest, DestroyedVariableUnsubscribes) {
  const size_t before = provider().RemoteSettingsReceived.count();
  {
    RemoteBool flag("flag", false);
    // A variable subscribes even while no settings have arrived. Its handler refers to the
    // variable, so the destructor must remove it before the next event.
    EXPECT_EQ(provider().RemoteSettingsReceived.count(), before + 1);
  }
  EXPECT_EQ(provider().RemoteSettingsReceived.count(), before);
  Online(R"({"flag":true})");  // must not reach the destroyed variable
}

TEST_F(RemoteSettingsTest, RemoteBoolReadsOnlyBooleanWords) {
  Online(R"({"a":true,"b":"TRUE","c":"yes","d":1,"e":"False"})");
  EXPECT_TRUE(bool(RemoteBool("a", false)));
  EXPECT_TRUE(bool(RemoteBool("b", false)));
  // The default serves a missing key only. A key that is present but unreadable gives false, also
  // when the default is true.
  EXPECT_FALSE(bool(RemoteBool("c", true)));  // not a boolean word: false, not the default
  EXPECT_FALSE(bool(RemoteBool("d", true)));
  EXPECT_FALSE(bool(RemoteBool("e", true)));
}

TEST_F(RemoteSettingsTest, ReadersConvertTheTextForm) {
  // One value for each kind of mismatch. Numbers go through their text form, so 3.0 reads as the
  // integer 3 and "12" as 12.
  Online(R"({"i":"12","f":3.0,"g":"2.5","bad":"abc","obj":{"x":1},"n":null,"s":7})");
  auto& p = provider();
  EXPECT_EQ(p.GetInt("i", -1), 12);
  EXPECT_EQ(p.GetInt("f", -1), 3);
  // Present but unreadable gives 0 and not the default of -1, which is kept for a missing key. A
  // null value counts as present, too.
  EXPECT_EQ(p.GetInt("bad", -1), 0);
  EXPECT_EQ(p.GetInt("missing", -1), -1);
  EXPECT_FLOAT_EQ(p.GetFloat("g", -1), 2.5f);
  EXPECT_FLOAT_EQ(p.GetFloat("bad", -1), 0.0f);
  EXPECT_FLOAT_EQ(p.GetFloat("missing", -1), -1.0f);
  EXPECT_FALSE(p.GetBool("bad", true));
  EXPECT_TRUE(p.GetBool("missing", true));
  EXPECT_EQ(p.GetString("s", "d"), "7");
  EXPECT_EQ(p.GetString("missing", "d"), "d");
  EXPECT_EQ(p.GetInt("n", -1), 0);
  EXPECT_TRUE(p.HasKey("n"));
  EXPECT_FALSE(p.HasKey("missing"));
  const engine::Json fallback = {{"y", 2}};
  EXPECT_EQ(p.GetObject("obj", fallback), engine::Json({{"x", 1}}));
  // Objects differ from numbers here: a value of the wrong type returns the fallback, just like a
  // missing key.
  EXPECT_EQ(p.GetObject("i", fallback), fallback);
  EXPECT_EQ(p.GetObject("missing", fallback), fallback);
}

TEST_F(RemoteSettingsTest, ArraysConvertElementByElement) {
  Online(R"({"mixed":[1,"x",3],"texts":["x","y"],"one":5,"floats":[1.5,"2",true],
             "words":["a",2,false,null]})");
  auto& p = provider();
  const std::vector<int> fallback{9, 9};
  // Elements that do not convert are skipped, so the result can be shorter than the list and
  // positions may shift. If none converts, the fallback is returned, as the next check shows.
  EXPECT_EQ(p.GetIntArray("mixed", fallback), (std::vector<int>{1, 3}));
  EXPECT_EQ(p.GetIntArray("texts", fallback), fallback);
  EXPECT_EQ(p.GetIntArray("missing", fallback), fallback);
  {
    engine::LogCapture capture;
    // A single value is not treated as a list of one.
    EXPECT_EQ(p.GetIntArray("one", fallback), fallback);
    EXPECT_TRUE(capture.Contains("[KesRemoteSettingsProvider] : Incoming object is NOT list!!!!"));
  }
  EXPECT_EQ(p.GetFloatArray("floats", {}), (std::vector<float>{1.5f, 2.0f, 1.0f}));
  // A boolean element becomes "False" with a capital, unlike the lower-case form of
  // KesGmHelper::ValueText, and null is dropped.
  EXPECT_EQ(p.GetStringArray("words", {}), (std::vector<std::string>{"a", "2", "False"}));
}

TEST_F(RemoteSettingsTest, ReadersRefuseBeforeSettingsArrive) {
  auto& p = provider();
  // The seven calls below log one error each, HasKey included, and return their defaults instead
  // of failing.
  engine::LogCapture capture;
  EXPECT_FALSE(p.HasKey("k"));
  EXPECT_EQ(p.GetInt("k", 4), 4);
  EXPECT_FLOAT_EQ(p.GetFloat("k", 4.5f), 4.5f);
  EXPECT_TRUE(p.GetBool("k", true));
  EXPECT_EQ(p.GetString("k", "d"), "d");
  EXPECT_EQ(p.GetObject("k", engine::Json({{"a", 1}})), engine::Json({{"a", 1}}));
  EXPECT_EQ(p.GetIntArray("k", {1}), std::vector<int>{1});
  const auto errors = capture.Texts(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 7u);
  for (const auto& e : errors)
    EXPECT_EQ(e, "[KesRemoteSettingsProvider] : ZinRemoteSettings did NOT received!");
}

TEST_F(RemoteSettingsTest, AnswerWithoutSettingsFallsBackToTheSavedOnes) {
  Save(R"({"level":3})");
  Record();
  RaiseForTest(KesGm::Initialized, engine::Json{{"playerId", 1}}, KesGm::GameSettings());
  EXPECT_EQ(received, std::vector<bool>{true});
  EXPECT_EQ(provider().GetInt("level", 0), 3);
  // Online mode is over: a later status change does not run offline mode again.
  KesGm::SetStatus(Status::Failed);
  EXPECT_EQ(received, std::vector<bool>{true});
}

TEST_F(RemoteSettingsTest, SettingsThatAreNoObjectKeepTheSavedText) {
  Save(R"({"level":3})");
  Record();
  // An array parses, but it holds no keys. The provider reports arrival and neither serves the
  // saved level nor overwrites it, so a bad answer cannot wipe the store for the next run.
  Online("[1,2]");
  EXPECT_EQ(received, std::vector<bool>{true});
  EXPECT_FALSE(provider().HasKey("level"));
  EXPECT_EQ(Saved(), R"({"level":3})");
}

TEST_F(RemoteSettingsTest, DoAfterInitializedRunsOnceLaterOrAtOnce) {
  int runs = 0;
  provider().DoAfterInitialized([&] { ++runs; });
  Online("{}");
  // The settings are in, but completion comes with a later step, so the callback has not run yet.
  EXPECT_EQ(runs, 0);
  Seconds(0.1);
  EXPECT_EQ(runs, 1);
  provider().DoAfterInitialized([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  // A second answer completes the provider again, and neither callback may run a second time.
  Online("{}");
  Seconds(0.1);
  EXPECT_EQ(runs, 2);
}

TEST_F(RemoteSettingsTest, ProviderDestroyedBeforeItsCompletionIsNotTouched) {
  KesGm::SetStatus(Status::Failed);
  // Completion is already scheduled at this point. Stepping on must not reach the destroyed
  // provider.
  KesGm::ResetStaticState();  // destroys the provider with its completion pending
  Seconds(0.1);
  // This access creates a new provider, which must not inherit the old one's completion.
  EXPECT_FALSE(KesGm::RemoteSettings().IsInitialized);
}

// The whole chain through the real handshake: settings in the answer reach the variables.
TEST_F(RemoteSettingsTest, HandshakeAnswerDeliversSettings) {
  // After the outer JSON is decoded, the escaped text becomes {"level":11}, exactly what is
  // expected in the store below.
  tracker().SetAnswer("/initialize", {200, SuccessBody(R"("settings":"{\"level\":11}")"), false});
  RemoteInt level("level", 0);
  StartClient();
  // Waits for the provider and not for KesGm, because the provider completes some steps after the
  // handshake does.
  ASSERT_TRUE(StepUntil([] { return KesGm::RemoteSettings().IsInitialized; }, 5));
  EXPECT_EQ(int(level), 11);
  EXPECT_EQ(Saved(), R"({"level":11})");
}

// Where the served settings came from, for each way they arrive.
TEST_F(RemoteSettingsTest, OriginNamesWhereTheServedSettingsCameFrom) {
  using Origin = framework::KesRemoteSettingsProvider::SettingsOrigin;
  struct Case {
    const char* name;
    const char* saved;  // null: nothing saved
    std::function<void()> arrive;
    Origin origin;
  };
  const std::vector<Case> cases = {
      {"nothing yet", R"({"level":3})", [] {}, Origin::None},
      {"offline, nothing saved", nullptr, [] { KesGm::SetStatus(Status::Failed); }, Origin::None},
      {"offline, saved", R"({"level":3})",
       [] { KesGm::SetStatus(Status::WaitingToConnectInternet); }, Origin::Stored},
      {"online", R"({"level":3})", [this] { Online(R"({"level":4})"); }, Origin::Service},
      {"online without settings", R"({"level":3})",
       [] {
         RaiseForTest(KesGm::Initialized, engine::Json{{"playerId", 1}}, KesGm::GameSettings());
       },
       Origin::Stored},
      {"offline, then online", R"({"level":3})",
       [this] {
         KesGm::SetStatus(Status::Failed);
         Online(R"({"level":4})");
       },
       Origin::Service},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KesGm::ResetStaticState();
    engine::PlayerPrefs::DeleteAll();
    if (c.saved)
      Save(c.saved);
    provider();
    c.arrive();
    EXPECT_EQ(provider().Origin, c.origin);
  }
}

TEST_F(RemoteSettingsTest, ListVariablesShowsEachLiveVariableWithItsValue) {
  Save(R"({"level":9})");
  RemoteInt level("level", 4);
  auto absent = std::make_unique<RemoteBool>("absent", true);
  RemoteString keyless("", "x");  // follows nothing: not listed
  KesGm::SetStatus(Status::Failed);
  auto listed = provider().ListVariables();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].key, "level");
  EXPECT_EQ(listed[0].value, "9");
  EXPECT_TRUE(listed[0].updated);
  EXPECT_EQ(listed[1].key, "absent");
  EXPECT_EQ(listed[1].value, "True");
  EXPECT_FALSE(listed[1].updated);
  absent.reset();
  listed = provider().ListVariables();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].key, "level");
}

}  // namespace
