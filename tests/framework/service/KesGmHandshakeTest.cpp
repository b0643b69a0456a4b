#include <gtest/gtest.h>

#include <vector>

#include "engine/time/Time.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesRemoteSettingsProvider.h"
#include "tests/framework/service/ClientTest.h"
#include "tests/support/OwnedEventTestSeams.h"

using sc::test::RaiseForTest;

namespace {

using framework::KesGm;
using Status = framework::KesGm::InitializationStatus;
using sc::test::ScriptedTracker;

// Adds a status log and shortcuts for the /initialize answer to ClientTest. The log is filled by
// an event handler, so it also holds short-lived states that a check between two frames would
// miss.
class KesGmHandshakeTest : public sc::test::ClientTest {
 protected:
  // The base set-up runs first. Subscribing here, before a test starts the client, lets the log
  // catch the very first status.
  void SetUp() override {
    ClientTest::SetUp();
    _statuses = KesGm::StatusChanged.Add([this](Status s) { statuses.push_back(s); });
  }
  void Answer(int status, std::string body) {
    tracker().SetAnswer("/initialize", {status, std::move(body), false});
  }
  // The third value makes the tracker hold the request without answering, so only the client's own
  // time-out can end the attempt.
  void Hang() { tracker().SetAnswer("/initialize", {200, "", true}); }
  // Counts requests that reached the tracker, not attempts the client began. The cast is there
  // because tracker() is not callable from a const method.
  int Requests() const {
    return const_cast<KesGmHandshakeTest*>(this)->tracker().Count("/initialize");
  }

  std::vector<Status> statuses;

 private:
  // Declared after the vector its handler writes to. Members are destroyed in reverse order, so
  // the subscription goes before the vector does.
  engine::Subscription _statuses;
};

TEST_F(KesGmHandshakeTest, OnlineHandshakeSendsTheDocumentedFormAndCompletes) {
  Answer(200, SuccessBody(R"("serverTime":1767225600000)"));
  int raised = 0;
  // The handler checks the state at the moment of the event: player id already stored, status
  // still Initializing. Code that listens to this event may therefore read PlayerId() but must not
  // expect IsInitialized() to be true yet.
  engine::Subscription initialized = KesGm::Initialized.Add(
      [&](const engine::Json& parameters, const framework::KesGmGameSettings&) {
        ++raised;
        EXPECT_EQ(KesGm::PlayerId(), 42);  // set before the event
        EXPECT_EQ(parameters.value("playerId", 0), 42);
        EXPECT_EQ(KesGm::Status(), Status::Initializing);  // the status follows the event
      });
  StartClient();
  // No frame has been stepped since StartClient, so this shows that Initializing is set inside the
  // call itself.
  EXPECT_EQ(statuses, std::vector<Status>{Status::Initializing});
  ASSERT_TRUE(StepUntil([] { return KesGm::Status() == Status::Initialized; }, 5));
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(KesGm::IsInitialized());
  EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Initialized}));

  const auto requests = tracker().Requests();
  ASSERT_EQ(requests.size(), 1u);
  const ScriptedTracker::Received& r = requests[0];
  std::vector<std::string> names;
  // Names are collected in the order received, so the comparison fails on a reordered or an
  // additional field as well as on a missing one.
  for (const auto& [name, value] : r.form)
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "platform",
                                             "environment", "deviceId", "userAge", "lang",
                                             "deviceModel", "deviceOs", "clientVersion"}));
  EXPECT_EQ(r.Field("clientApiVersion"), "1.2");
  EXPECT_EQ(r.Field("secretKey"), SecretKey);
  EXPECT_EQ(r.Field("gameId"), "1001");
  EXPECT_EQ(r.Field("platform"), "0");
  EXPECT_EQ(r.Field("environment"), "3");
  EXPECT_EQ(r.Field("deviceId"), KesGm::Config()->DeviceId());
  EXPECT_EQ(r.Field("userAge"), "0");
  EXPECT_EQ(r.Field("clientVersion"), "1");
  // The handshake must go out as a plain body of known length and without an Expect: 100-continue
  // header.
  EXPECT_FALSE(r.chunked);
  EXPECT_FALSE(r.expectContinue);
}

TEST_F(KesGmHandshakeTest, SimulatedPlatformAndAdvertisingIdGoOut) {
  // The switch replaces the platform sent in the form: 0 gives "0", as in the test above, and 2
  // gives "2". It is static and outlives this client, hence the return to 0 below.
  KesGm::SimulatePlatform = 2;
  Answer(200, SuccessBody());
  KesGm::Create({});
  auto config = std::make_unique<framework::KesGmConfig>(GameId, SecretKey);
  config->SetAdvertisingId("ad-id-1");
  // Starts as false so that the true checked at the end can only come from the completed
  // handshake.
  config->SetIsAdvertisingIdUpdated(false);
  KesGm::Initialize(std::move(config));
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  KesGm::SimulatePlatform = 0;
  const auto r = tracker().Requests().at(0);
  EXPECT_EQ(r.Field("platform"), "2");
  // The advertising id is an optional field and is appended after the fixed ones. Without an id
  // the form ends at clientVersion, as the first test shows.
  EXPECT_EQ(r.form.back().first, "advertiserId");
  EXPECT_EQ(r.Field("advertiserId"), "ad-id-1");
  EXPECT_TRUE(KesGm::Config()->IsAdvertisingIdUpdated());
}

// One scripted answer with its expected verdict. The errors list must match the logged error lines
// in number and order, while each entry only needs to occur somewhere in its line.
struct AnswerCase {
  const char* name;
  int status;
  std::string body;
  bool accepted;
  std::vector<std::string> errors;  // fragments, in order
};

TEST_F(KesGmHandshakeTest, AnswersAreAcceptedOrRefusedWithTheirMessages) {
  // A refusal found inside the answer logs two errors, first the reason and then the general
  // failure. Status 500 logs only the second, although its body would be accepted with status 200.
  // The code may be the text "0" as well as the number, and a missing code is reported as -1. A
  // zero player id, or game settings that are not an object, refuse an answer whose code is 0.
  const AnswerCase cases[] = {
      {"text zero", 200, R"({"ServerReturnCode":"0","playerId":5,"gameSettings":"{}"})", true, {}},
      {"code 3",
       200,
       R"({"ServerReturnCode":3,"playerId":5,"gameSettings":"{}"})",
       false,
       {R"(Server Error! ServerReturnCode: 3 result["ServerReturnCode"] = 3)",
        "Initialization FAILED!\nresponseCode: 200\nerror: \ntext: {\"ServerReturnCode\":3"}},
      {"no code",
       200,
       R"({"playerId":5,"gameSettings":"{}"})",
       false,
       {"[KesGmHelper] : Server Error! ServerReturnCode: -1", "Initialization FAILED!"}},
      {"garbage",
       200,
       "not json",
       false,
       {"Response CAN NOT be parsed: not json",
        "Initialization FAILED!\nresponseCode: 200\nerror: \ntext: not json"}},
      {"status 500", 500, SuccessBody(), false, {"Initialization FAILED!\nresponseCode: 500"}},
      {"no game settings",
       200,
       R"({"ServerReturnCode":0,"playerId":5})",
       false,
       {"\"gameSettings\"", "Initialization FAILED!"}},
      {"game settings not a record",
       200,
       R"({"ServerReturnCode":0,"playerId":5,"gameSettings":"[1,2]"})",
       false,
       {"\"gameSettings\"", "Initialization FAILED!"}},
      {"player id 0",
       200,
       R"({"ServerReturnCode":0,"playerId":0,"gameSettings":"{}"})",
       false,
       {"\"playerId\"", "Initialization FAILED!"}},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so each needs a clean client: an initialized one would refuse
    // to start again. The URL must be set after the reset and before StartClient, so that the
    // handshake goes to the scripted tracker.
    KesGm::ResetStaticState();
    KesGm::SetKesGmTrackerUrl(tracker().BaseUrl());
    statuses.clear();
    Answer(c.status, c.body);
    engine::LogCapture capture;
    StartClient();
    // The limit of 5 s is shorter than the 10 s retry delay, so a refused case is examined after
    // its first attempt, with only that attempt's errors captured.
    ASSERT_TRUE(StepUntil(
        [] { return KesGm::Status() == Status::Initialized || KesGm::Status() == Status::Failed; },
        5));
    EXPECT_EQ(KesGm::IsInitialized(), c.accepted);
    EXPECT_EQ(KesGm::Status(), c.accepted ? Status::Initialized : Status::Failed);
    const auto errors = capture.Texts(engine::LogType::Error);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(errors.size(), c.errors.size());
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << errors[i];
    // Several refused bodies carry playerId 5. Nothing of them may be kept: the id stays 0 and the
    // parameters stay an empty object.
    if (!c.accepted) {
      EXPECT_EQ(KesGm::PlayerId(), 0);
      EXPECT_EQ(KesGm::Parameters(), engine::Json::object());
    }
  }
}

TEST_F(KesGmHandshakeTest, AbTestAssignmentSetsBothValues) {
  // The group arrives as text and the id as a number; both end up as integers in the config.
  Answer(200, SuccessBody(R"("abTestId":7,"abTestGroup":"2")"));
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(KesGm::Config()->AbTestId(), 7);
  EXPECT_EQ(KesGm::Config()->AbTestGroup(), 2);

  // Second run with neither field in the answer: the values must be 0, not the 7 and 2 of the
  // first run.
  KesGm::ResetStaticState();
  KesGm::SetKesGmTrackerUrl(tracker().BaseUrl());
  Answer(200, SuccessBody());
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(KesGm::Config()->AbTestId(), 0);
  EXPECT_EQ(KesGm::Config()->AbTestGroup(), 0);
}

TEST_F(KesGmHandshakeTest, ServerTimeSetsTheOffsetAndItsAbsenceLeavesDeviceTime) {
  // No server time: the device's clock.
  Answer(200, SuccessBody());
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  // Exact equality works only if the engine clock stands still between frames, so that two reads
  // without a step in between agree.
  EXPECT_EQ(KesGm::ServerTimeNow(), engine::DateTime::UtcNow());

  // A server one hour behind the device.
  KesGm::ResetStaticState();
  KesGm::SetKesGmTrackerUrl(tracker().BaseUrl());
  EXPECT_EQ(KesGm::ServerTimeNow(), engine::DateTime::UtcNow());  // before: the device's time
  const int64_t hour = 3'600'000;
  int64_t serverMs = 0;
  {
    engine::LogCapture capture;
    // Taken right before the start, so that little more than the request's own travel time is
    // added to the hour.
    serverMs = engine::DateTime::UtcNow().ToUnixTimeMilliseconds() - hour;
    Answer(200, SuccessBody(R"("serverTime":)" + std::to_string(serverMs)));
    StartClient();
    ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
    EXPECT_TRUE(capture.Contains("Server Time is set to "));
    EXPECT_TRUE(capture.Contains(" Time Difference is "));
  }
  const int64_t offset = engine::DateTime::UtcNow().ToUnixTimeMilliseconds() -
                         KesGm::ServerTimeNow().ToUnixTimeMilliseconds();
  // The answer left a frame or two after the request: the offset is the hour plus that.
  EXPECT_GE(offset, hour);
  // At 1/60 s a frame, two frames add about 33 ms. The bound of one second leaves room for a
  // slower answer and would still expose a wrong unit or sign.
  EXPECT_LT(offset, hour + 1000);
  // The offset is fixed when the answer arrives. Server time then moves along with the device
  // clock, so ten seconds later the difference must be the same to the millisecond.
  Seconds(10);
  EXPECT_EQ(engine::DateTime::UtcNow().ToUnixTimeMilliseconds() -
                KesGm::ServerTimeNow().ToUnixTimeMilliseconds(),
            offset);
}

TEST_F(KesGmHandshakeTest, TimeOutFailsThenRetriesEveryTenSecondsWithTheLongerTimeOut) {
  Hang();
  engine::LogCapture capture;
  StartClient();
  // First attempt: a 5 s time-out. No answer ever comes, so plain frames suffice.
  Seconds(4.9);
  // 4.9 s have passed, just short of the time-out; the next 0.2 s step crosses it.
  EXPECT_EQ(KesGm::Status(), Status::Initializing);
  Seconds(0.2);
  EXPECT_EQ(KesGm::Status(), Status::Failed);
  EXPECT_TRUE(capture.Contains("Initialization FAILED!\nresponseCode: 0\nerror: Request timeout"));
  // Waits for the request to be counted by the tracker before the exact count is read, as the
  // frames above do not wait for it.
  EXPECT_TRUE(tracker().WaitForCount("/initialize", 1));
  EXPECT_EQ(Requests(), 1);

  // The retry waits 10 s of real time, also with the game paused.
  engine::Time::SetTimeScale(0);
  Seconds(9.9);
  EXPECT_EQ(KesGm::Status(), Status::Failed);
  // The first attempt failed shortly after 5.0 s, so its retry is due shortly after 15.0 s. The
  // previous check stood at 4.9 + 0.2 + 9.9 = 15.0 s, this one stands at 15.2 s.
  Seconds(0.2);
  // A retry passes through Initializing before it reports RetryingToSolveConnectionProblems, so
  // listeners see both.
  EXPECT_EQ(statuses,
            (std::vector<Status>{Status::Initializing, Status::Failed, Status::Initializing,
                                 Status::RetryingToSolveConnectionProblems}));
  // The second attempt waits 10 s.
  EXPECT_TRUE(tracker().WaitForCount("/initialize", 2));
  // Brings the total to 25.0 s, just before the second attempt ends at 10 s of age. The further
  // 0.3 s carries it past that point; with the first attempt's 5 s it would have failed long
  // before.
  Seconds(9.8);
  EXPECT_EQ(KesGm::Status(), Status::RetryingToSolveConnectionProblems);
  Seconds(0.3);
  EXPECT_EQ(KesGm::Status(), Status::Failed);
  engine::Time::SetTimeScale(1);

  // The service answers again: the next retry succeeds.
  Answer(200, SuccessBody());
  // The next retry is due about 10 s after the second failure, hence a limit of 12 s here and not
  // the usual 5.
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 12));
  EXPECT_EQ(KesGm::Status(), Status::Initialized);
  EXPECT_EQ(Requests(), 3);
  EXPECT_EQ(statuses.back(), Status::Initialized);
  // Initialized is final: no further attempts.
  NetSeconds(1);
  // Long enough for several retry periods of 10 s, so a retry loop still running would show up in
  // the count.
  Seconds(30);
  EXPECT_EQ(Requests(), 3);
}

TEST_F(KesGmHandshakeTest, RefusedAnswersRetryWithoutLimit) {
  Answer(200, R"({"ServerReturnCode":1})");
  StartClient();
  // These refusals come back quickly, so attempts start about 10 s apart, near 0, 10, 20 and 30 s.
  // The fourth fits into 40 s.
  ASSERT_TRUE(StepUntil([this] { return Requests() >= 4; }, 40));
  EXPECT_FALSE(KesGm::IsInitialized());
  int failed = 0;
  for (Status s : statuses)
    failed += s == Status::Failed;
  // Three and not four: the loop stops once the fourth request is counted, and its refusal may not
  // have been handled yet.
  EXPECT_GE(failed, 3);
}

TEST_F(KesGmHandshakeTest, OfflineStartWaitsForTheConnectionThenUsesTheShortTimeOut) {
  SetOnline(false);
  // The provider is created on first access. It has to exist before the start so that it hears the
  // status change that puts it into offline mode.
  KesGm::RemoteSettings();
  StartClient();
  EXPECT_EQ(KesGm::Status(), Status::WaitingToConnectInternet);
  // Far longer than either time-out: waiting for a connection neither fails nor sends anything,
  // however long it lasts.
  Seconds(20);
  EXPECT_EQ(KesGm::Status(), Status::WaitingToConnectInternet);
  EXPECT_EQ(Requests(), 0);
  EXPECT_TRUE(KesGm::RemoteSettings().IsInitialized);  // offline settings, the game can start
  EXPECT_FALSE(KesGm::RemoteSettings().IsRemoteSettingsReceived);

  // Set before the connection returns, so the first request already meets a silent tracker.
  Hang();
  SetOnline(true);
  // The monitor polls once per second.
  ASSERT_TRUE(StepUntil([] { return KesGm::Status() == Status::Initializing; }, 1.1));
  // The handshake routine sends on its first step; a few frames carry the request out.
  ASSERT_TRUE(StepUntil([this] { return Requests() == 1; }, 0.2));
  // The request is up to 0.2 s old at this point, so it is now at most about 4.8 s old and still
  // open. Another 0.6 s takes it past 5 s in any case. The time spent offline does not count as an
  // attempt, so the short time-out applies.
  Seconds(4.6);
  EXPECT_EQ(KesGm::Status(), Status::Initializing);
  Seconds(0.6);
  EXPECT_EQ(KesGm::Status(), Status::Failed);
  EXPECT_EQ(statuses, (std::vector<Status>{Status::WaitingToConnectInternet, Status::Initializing,
                                           Status::Failed}));
}

TEST_F(KesGmHandshakeTest, RetryWhileOfflineWaitsForTheConnectionAgain) {
  Hang();
  StartClient();
  Seconds(5.1);
  ASSERT_EQ(KesGm::Status(), Status::Failed);
  // The connection drops while the client sits in Failed. The loss is noticed when the retry comes
  // due 10 s later, and the client then waits instead of sending.
  SetOnline(false);
  Seconds(10.5);
  EXPECT_EQ(KesGm::Status(), Status::WaitingToConnectInternet);
  Answer(200, SuccessBody());
  SetOnline(true);
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  // The timed-out request and the one after reconnecting. The retry that found no connection sent
  // nothing.
  EXPECT_EQ(Requests(), 2);
}

TEST_F(KesGmHandshakeTest, GameIdZeroFailsOnceWithoutRetry) {
  engine::LogCapture capture;
  // Created up front so that the single Failed status reaches it and completes it; otherwise a
  // game waiting for its settings would not start.
  KesGm::RemoteSettings();
  StartClient(0);
  EXPECT_TRUE(capture.Contains("[KesGm] : Please change default gameId to a valid value!"));
  // Failed is the only status: the id is checked before Initializing would be reported.
  EXPECT_EQ(statuses, std::vector<Status>{Status::Failed});
  NetSeconds(0.5);
  // Three retry periods, so a retry scheduled by mistake would change the log or the request
  // count.
  Seconds(30);
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(statuses, std::vector<Status>{Status::Failed});
  EXPECT_TRUE(KesGm::RemoteSettings().IsInitialized);  // the game still starts
}

TEST_F(KesGmHandshakeTest, AlreadyInitializedIsRefused) {
  Answer(200, SuccessBody());
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  engine::LogCapture capture;
  KesGm::Initialize(std::make_unique<framework::KesGmConfig>(GameId, SecretKey));
  EXPECT_TRUE(capture.Contains("[KesGm] [Initialize]: Already initialized!"));
  NetSeconds(1);
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(KesGm::Status(), Status::Initialized);
}

TEST_F(KesGmHandshakeTest, DoAfterInitializedRunsOnceBeforeAndAtOnceAfter) {
  Answer(200, SuccessBody());
  int early = 0, earlyPlain = 0;
  int64_t seenPlayer = 0;
  KesGm::DoAfterInitialized(
      [&](const engine::Json& parameters, const framework::KesGmGameSettings&) {
        ++early;
        seenPlayer = parameters.value("playerId", int64_t(0));
      });
  KesGm::DoAfterInitialized([&] { ++earlyPlain; });
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(early, 1);
  EXPECT_EQ(earlyPlain, 1);
  EXPECT_EQ(seenPlayer, 42);

  int late = 0;
  KesGm::DoAfterInitialized(
      [&](const engine::Json& parameters, const framework::KesGmGameSettings&) {
        ++late;
        EXPECT_EQ(&parameters, &KesGm::Parameters());
      });
  EXPECT_EQ(late, 1);
  RaiseForTest(KesGm::Initialized, KesGm::Parameters(), KesGm::GameSettings());
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 1);
}

TEST_F(KesGmHandshakeTest, WaitsRegisteredBeforeAResetDoNothingAfterIt) {
  int ran = 0;
  KesGm::DoAfterInitialized([&] { ++ran; });
  // The reset must drop pending waits as well as state. Otherwise the next client's success would
  // run callbacks that belong to the previous one.
  KesGm::ResetStaticState();
  KesGm::SetKesGmTrackerUrl(tracker().BaseUrl());
  Answer(200, SuccessBody());
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(ran, 0);
}

TEST_F(KesGmHandshakeTest, TheHandshakeRunsUnderItsOwnKeyAndAResetStopsIt) {
  Hang();
  StartClient();
  // The routine is registered as soon as StartClient returns, before any frame. The reset below
  // has to stop it, or it would go on sending for a client that is gone.
  EXPECT_TRUE(framework::CoroutineController::IsCoroutineRunning("KesGmInitializeRoutine"));
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning(""));
  KesGm::ResetStaticState();
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning("KesGmInitializeRoutine"));
}

TEST_F(KesGmHandshakeTest, GameSettingsAreMergedFromTheAnswer) {
  // The settings travel as JSON text inside a JSON string, hence the escaped quotes. The 19 is the
  // length of the replaced piece: 14 for the quoted name, 1 for the colon and 4 for the quoted
  // braces.
  Answer(
      200,
      SuccessBody().replace(
          SuccessBody().find(R"("gameSettings":"{}")"), 19,
          R"("gameSettings":"{\"minClientVersion\":2.5,\"trackProgress\":true,\"appStoreId\":\"55\"}")"));
  StartClient(GameId, framework::KesGmGameSettings("1", false, false, true));
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_FLOAT_EQ(KesGm::GameSettings().MinClientVersion(), 2.5f);
  EXPECT_TRUE(KesGm::GameSettings().TrackProgress());
  EXPECT_EQ(KesGm::GameSettings().AppStoreId().value_or(""), "55");
  // The answer does not name this value, so it keeps what StartClient passed in: merging replaces
  // only the keys that are present.
  EXPECT_TRUE(KesGm::GameSettings().PersistentProgressEnabled);
}

TEST_F(KesGmHandshakeTest, TheSecretKeyIsNeverLogged) {
  engine::LogCapture capture;
  Answer(500, "down");
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::Status() == Status::Failed; }, 5));
  Answer(200, SuccessBody());
  // Covers the 10 s retry delay after the refused first attempt, so that the log checked below
  // spans a failure and a success.
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 15));
  ASSERT_FALSE(capture.lines().empty());
  // Guards against an empty proof: the capture must really hold the client's start-up lines before
  // the missing key means anything.
  EXPECT_TRUE(capture.Contains("GameId: 1001"));
  for (const auto& line : capture.lines())
    EXPECT_EQ(line.text.find(SecretKey), std::string::npos) << line.text;
}

TEST_F(KesGmHandshakeTest, RequestFormEndpointAndStorePage) {
  KesGm::Create({});
  // Id 0 stores the config but starts no handshake, so the form can be built here without any
  // request going out. These three fields are also the ones that open the handshake's form.
  KesGm::Initialize(std::make_unique<framework::KesGmConfig>(0, "k"));
  const engine::WWWForm form = KesGm::CreateRequest();
  ASSERT_EQ(form.fields().size(), 3u);
  EXPECT_EQ(form.fields()[0], (std::pair<std::string, std::string>{"clientApiVersion", "1.2"}));
  EXPECT_EQ(form.fields()[1], (std::pair<std::string, std::string>{"secretKey", "k"}));
  EXPECT_EQ(form.fields()[2], (std::pair<std::string, std::string>{"gameId", "0"}));
  EXPECT_EQ(KesGm::Endpoint("/payment"), tracker().BaseUrl() + "/payment");

  KesGm::Create(framework::KesGmGameSettings("123456", false, false, false));
  EXPECT_EQ(KesGm::StorePageUrl(), "https://apps.apple.com/app/id123456");
}

TEST_F(KesGmHandshakeTest, PostAppliesTheSwitches) {
  tracker().SetAnswer("/performance", {200, "{}", false});
  KesGm::Create({});
  engine::WWWForm form;
  form.AddField("a", "b c");
  // Posting needs Create but no finished handshake. The third argument is the time-out, read back
  // as 3 below, and the fourth switches chunked transfer.
  auto chunked = KesGm::Post("/performance", form, 0, true);
  auto plain = KesGm::Post("/performance", form, 3, false);
  EXPECT_EQ(plain->timeout(), 3);
  ASSERT_TRUE(StepUntil([&] { return chunked->isDone() && plain->isDone(); }, 5));
  EXPECT_EQ(chunked->responseCode(), 200);
  const auto requests = tracker().Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The two requests run at the same time and may arrive in either order, so the chunked one is
  // counted rather than looked up by position.
  int chunkedCount = 0;
  for (const auto& r : requests) {
    chunkedCount += r.chunked;
    EXPECT_FALSE(r.expectContinue);
    EXPECT_EQ(r.Field("a"), "b c");
  }
  EXPECT_EQ(chunkedCount, 1);
}

TEST_F(KesGmHandshakeTest, WaitUntilWithTimeoutEndsOnThePredicateOrTheScaledTime) {
  struct Probe {
    // A static function with by-value parameters, because a coroutine copies those into its frame.
    // The predicate thus outlives the call, while the object behind the ended pointer must outlive
    // the wait.
    static engine::Routine Run(float timeout, std::function<bool()> predicate, bool* ended) {
      co_yield KesGm::WaitUntilWithTimeout(timeout, std::move(predicate));
      *ended = true;
    }
  };
  bool ended = false;
  framework::CoroutineController::StartCoroutine(Probe::Run(
                                                     1, [] { return false; }, &ended),
                                                 "probe1");
  Seconds(0.9);
  EXPECT_FALSE(ended);
  Seconds(0.2);
  EXPECT_TRUE(ended);

  // Half speed: the same wait takes twice as long.
  ended = false;
  // At half speed 1.8 s of frames make 0.9 s of scaled time, still under the limit of 1; 2.1 s
  // make 1.05 s and end the wait. The handshake's retry delay differs: it ignores the time scale.
  engine::Time::SetTimeScale(0.5f);
  framework::CoroutineController::StartCoroutine(Probe::Run(
                                                     1, [] { return false; }, &ended),
                                                 "probe2");
  Seconds(1.8);
  EXPECT_FALSE(ended);
  Seconds(0.3);
  EXPECT_TRUE(ended);
  engine::Time::SetTimeScale(1);

  // Only 0.5 s of the 5 s limit has passed when the flag is set, so the end of this wait can only
  // come from the predicate.
  bool flag = false;
  ended = false;
  framework::CoroutineController::StartCoroutine(Probe::Run(
                                                     5, [&] { return flag; }, &ended),
                                                 "probe3");
  Seconds(0.5);
  EXPECT_FALSE(ended);
  flag = true;
  Frames(2);
  EXPECT_TRUE(ended);
}

}  // namespace
