#include "engine/net/WebRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/net/WebRequestPump.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/time/Time.h"
#include "tests/engine/net/TestServer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::WebRequest;
using engine::WebRequestPump;
using engine::WWWForm;
using Fields = std::vector<std::pair<std::string, std::string>>;

WWWForm FormOf(const Fields& fields) {
  WWWForm form;
  for (const auto& [name, value] : fields)
    form.AddField(name, value);
  return form;
}

class WebRequestTest : public sc::test::EngineTest {
 protected:
  // Looked up anew on each call, so once an inner engine has gone this gives the outer engine's
  // pump again.
  static WebRequestPump& pump() { return WebRequestPump::ForCurrentEngine(); }

  // Runs frames, waiting for the network between them, until `done` holds.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 500) {
    // The bound turns a request that never completes into a failed test instead of a hang. The
    // condition is read before each frame and once more at the end, so one met by the last frame
    // still counts.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      pump().WaitForActivity(20);
      Frames(1);
    }
    return done();
  }

  // The caller owns the request and must keep it until the answer is in, because destroying it
  // aborts the transfer.
  std::unique_ptr<WebRequest> Send(const std::string& url, const Fields& fields = {{"k", "v"}}) {
    auto request = WebRequest::Post(url, FormOf(fields));
    request->SendWebRequest();
    return request;
  }

  bool Answered(const WebRequest& request) {
    return FramesUntil([&] { return request.isDone(); });
  }

  sc::test::TestServer server;
};

TEST_F(WebRequestTest, FieldsArriveDecodedExactlyAndInOrder) {
  // The values contain the characters that form encoding itself uses, and one name occurs twice,
  // so a missed escape or a lost duplicate shows up as a difference from what was sent.
  const Fields fields = {
      {"clientApiVersion", "1.2"},
      {"amp", "a&b"},
      {"eq", "x=y"},
      {"plus", "1+1 = 2"},
      {"percent", "100%25 %"},
      {"utf8", "caf\xc3\xa9 \xe2\x9c\x93"},
      {"empty", ""},
      {"amp", "second"},
      {"na me&=+", "v"},
  };
  const auto request = Send(server.Url("/echo"), fields);
  // No frame has run since the send, so the answer cannot have been taken in yet, however quick
  // the server is.
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(Answered(*request));

  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), request->body());
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].fields, fields);
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(pump().inFlight(), 0u);
}

TEST_F(WebRequestTest, AnyStatusCodeComesWithItsBody) {
  // An HTTP error status is still an answer: 404 or 503 keeps its body and leaves the error text
  // empty.
  for (const int code : {200, 201, 404, 500, 503}) {
    auto request = WebRequest::Post(server.Url("/status/" + std::to_string(code)), WWWForm());
    request->SetTimeout(1);
    request->SendWebRequest();
    ASSERT_TRUE(Answered(*request)) << code;
    Seconds(2);  // a time-out after the answer changes nothing
    EXPECT_EQ(request->responseCode(), code);
    EXPECT_EQ(request->text(), "status " + std::to_string(code));
    EXPECT_EQ(request->error(), "") << code;
  }
}

TEST_F(WebRequestTest, RefusedConnectionGivesCodeZeroAndTheTransportError) {
  // A bound socket that does not listen refuses connections.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  // The port stays zero, which makes bind pick a free one; getsockname then reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);

  const auto request = Send("http://127.0.0.1:" + std::to_string(port) + "/echo");
  // The socket stays bound until the request has finished, so nothing else can take the port
  // meanwhile. It is closed before the assertion, so a failure does not leak the descriptor.
  const bool answered = Answered(*request);
  ::close(socket);
  ASSERT_TRUE(answered);
  EXPECT_EQ(request->responseCode(), 0);
  // The first letter is left out so that both "Connect" and "connect" match.
  EXPECT_THAT(request->error(), testing::HasSubstr("onnect"));
  EXPECT_EQ(request->text(), "");
}

TEST_F(WebRequestTest, TimesOutOnTheUnscaledEngineClockWhileTheServerHoldsTheAnswer) {
  engine::Time::SetTimeScale(0);  // real time still runs
  auto request = WebRequest::Post(server.Url("/hold"), FormOf({{"k", "v"}}));
  request->SetTimeout(2);
  const double sentAt = clock().Now();
  request->SendWebRequest();
  ASSERT_TRUE(FramesUntil([&] { return server.held() == 1; }));

  // From here on frames run without waiting for the network, as the server holds its answer back.
  // The bound of 3 seconds ends the loop if the limit of 2 never takes effect.
  while (!request->isDone() && clock().Now() - sentAt < 3)
    Frames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_GE(clock().Now() - sentAt, 2.0 - 1e-9);
  // The limit can only be noticed in a frame, so it may come up to one clock step late. The 1e-9
  // absorbs rounding in the summed steps.
  EXPECT_LT(clock().Now() - sentAt, 2.0 + clock().step() + 1e-9);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(request->error(), "Request timeout");
  EXPECT_EQ(request->text(), "");
  EXPECT_EQ(pump().inFlight(), 0u);
}

TEST_F(WebRequestTest, WithoutTimeoutALateAnswerStillArrives) {
  const auto request = Send(server.Url("/hold"));
  ASSERT_TRUE(FramesUntil([&] { return server.held() == 1; }));
  // No limit was set, so even two minutes on the engine clock must leave the request waiting.
  Seconds(120);
  EXPECT_FALSE(request->isDone());

  server.Release();
  ASSERT_TRUE(Answered(*request));
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "late");
}

TEST_F(WebRequestTest, ContinueAndChunkedSwitchesShapeTheUpload) {
  struct Case {
    bool chunked, useContinue;
    size_t valueSize;
    bool expectHeader;
    std::string transferEncoding;
  };
  // curl asks for 100-continue only for large bodies, so the handshake cases carry 2 MB.
  const Case cases[] = {
      {false, true, 2 << 20, true, ""},
      {false, false, 2 << 20, false, ""},
      {true, false, 10, false, "chunked"},
      {true, false, 2 << 20, false, "chunked"},
  };
  for (const auto& c : cases) {
    const Fields fields = {{"a", "1&2"}, {"big", std::string(c.valueSize, 'x')}, {"z", "+"}};
    auto request = WebRequest::Post(server.Url("/sink"), FormOf(fields));
    request->SetChunkedTransfer(c.chunked);
    request->SetUseHttpContinue(c.useContinue);
    request->SendWebRequest();
    ASSERT_TRUE(Answered(*request));
    EXPECT_EQ(request->responseCode(), 200);
    const auto received = server.received();
    ASSERT_FALSE(received.empty());
    const auto& last = received.back();
    SCOPED_TRACE(testing::Message() << "chunked " << c.chunked << " continue " << c.useContinue
                                    << " size " << c.valueSize);
    EXPECT_EQ(last.hasExpect, c.expectHeader);
    EXPECT_EQ(last.transferEncoding, c.transferEncoding);
    EXPECT_TRUE(last.fields == fields);
  }
}

TEST_F(WebRequestTest, AnswersPastOneMibFailWithATransportError) {
  const size_t cap = WebRequest::MaxAnswerBytes;
  const std::pair<std::string, bool> cases[] = {
      {"/answer/" + std::to_string(cap), true},
      {"/answer-chunked/" + std::to_string(cap), true},
      {"/answer/" + std::to_string(cap + 1), false},
      {"/answer-chunked/" + std::to_string(cap + 1), false},
      {"/answer-chunked/" + std::to_string(8 * cap), false},
  };
  for (const auto& [path, fits] : cases) {
    const auto request = Send(server.Url(path));
    ASSERT_TRUE(Answered(*request)) << path;
    EXPECT_EQ(request->responseCode(), fits ? 200 : 0) << path;
    EXPECT_EQ(request->text().size(), fits ? cap : 0) << path;
    EXPECT_EQ(request->error(), fits ? "" : "Answer too large") << path;
  }
}

TEST_F(WebRequestTest, InsecureUrlsCompleteAtOnceWithoutLeavingTheMachine) {
  const std::string port = std::to_string(server.port());
  const std::string refused[] = {
      "http://example.com/tracker/initialize",
      "HTTP://example.com/",
      "http://localhost.example.com/",
      "http://127.0.0.1.example.com/",
      "http://127.0.0.1@example.com/",
      "http://128.0.0.1:" + port + "/echo",
      "http://10.0.0.1/",
      "http://126.255.255.255/",
      "ftp://127.0.0.1:" + port + "/echo",
      "file:///etc/passwd",
      "127.0.0.1:" + port + "/echo",
      "",
  };
  for (const auto& url : refused) {
    engine::LogCapture log;
    const auto request = Send(url);
    EXPECT_TRUE(request->isDone()) << url;
    EXPECT_EQ(request->responseCode(), 0) << url;
    EXPECT_EQ(request->error(), "Insecure URL refused") << url;
    EXPECT_TRUE(log.Contains("insecure URL refused")) << url;
    EXPECT_FALSE(log.Contains("secret")) << url;
    EXPECT_EQ(pump().inFlight(), 0u) << url;
  }
  Frames(5);
  EXPECT_TRUE(server.received().empty());
}

TEST_F(WebRequestTest, LoopbackHttpAndAnyHttpsAreSent) {
  const std::string port = std::to_string(server.port());
  for (const std::string& url :
       {"http://localhost:" + port + "/echo", "HTTP://LocalHost:" + port + "/echo"}) {
    const auto request = Send(url);
    ASSERT_TRUE(Answered(*request)) << url;
    EXPECT_EQ(request->responseCode(), 200) << url;
  }
  EXPECT_EQ(server.received().size(), 2u);

  // TLS to a plain HTTP server: sent, then failed in the handshake.
  const auto tls = Send("https://127.0.0.1:" + port + "/echo");
  EXPECT_FALSE(tls->isDone());
  ASSERT_TRUE(Answered(*tls));
  EXPECT_EQ(tls->responseCode(), 0);
  EXPECT_NE(tls->error(), "");
  EXPECT_NE(tls->error(), "Insecure URL refused");

  // The whole of 127.0.0.0/8 is this machine.
  for (const char* url : {"http://[::1]:1/echo", "http://127.0.0.2:1/echo",
                          "http://127.255.0.1:1/echo", "https://example.invalid/"}) {
    const auto request = Send(url);
    EXPECT_FALSE(request->isDone()) << url;
    EXPECT_EQ(pump().inFlight(), 1u) << url;
  }
  EXPECT_EQ(pump().inFlight(), 0u);
}

TEST_F(WebRequestTest, DestroyingARequestInFlightAbortsOnlyIt) {
  auto held = Send(server.Url("/hold"));
  ASSERT_TRUE(FramesUntil([&] { return server.held() == 1; }));
  EXPECT_EQ(pump().inFlight(), 1u);
  // The abort happens inside the destructor: the count drops to zero with no frame in between.
  held.reset();
  EXPECT_EQ(pump().inFlight(), 0u);

  server.Release();
  const auto next = Send(server.Url("/echo"));
  ASSERT_TRUE(Answered(*next));
  EXPECT_EQ(next->responseCode(), 200);
  // Extra frames would bring out a late completion meant for the destroyed request.
  Frames(10);
}

TEST_F(WebRequestTest, SendingTwiceIsRefused) {
  const auto request = Send(server.Url("/echo"));
  // The capture starts after the first send, so the error it holds comes from the second.
  engine::LogCapture log;
  request->SendWebRequest();
  EXPECT_THAT(log.Texts(engine::LogType::Error),
              testing::ElementsAre("WebRequest: a request can be sent only once"));
  // The refused second call neither cancels nor doubles the transfer already under way.
  EXPECT_EQ(pump().inFlight(), 1u);
  ASSERT_TRUE(Answered(*request));
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(WebRequestTest, EngineTeardownAbortsWhatIsInFlight) {
  // Declared outside the inner block so that it outlives the engine that sent it.
  std::unique_ptr<WebRequest> held;
  std::unique_ptr<WebRequest> unsent = WebRequest::Post(server.Url("/echo"), WWWForm());
  {
    // Becomes the current engine for this block, so the send below goes to its pump.
    engine::Engine inner;
    WebRequestPump& innerPump = WebRequestPump::ForCurrentEngine();
    held = Send(server.Url("/hold"));
    // FramesUntil steps the fixture's engine, so the wait is written out here for the inner one.
    for (int i = 0; i < 500 && server.held() == 0; ++i) {
      innerPump.WaitForActivity(20);
      inner.loop().Step();
    }
    ASSERT_EQ(server.held(), 1);
    EXPECT_EQ(innerPump.inFlight(), 1u);
  }
  // Tearing down the engine finishes the request with an error instead of leaving it pending, so a
  // holder that polls isDone() does not wait forever.
  EXPECT_TRUE(held->isDone());
  EXPECT_EQ(held->responseCode(), 0);
  EXPECT_EQ(held->error(), "Request aborted");
  EXPECT_EQ(pump().inFlight(), 0u);  // the outer engine's own pump
  // Destroys a request whose pump has already gone; this must not reach back into that pump.
  held.reset();

  // The outer engine's pump carries on.
  server.Release();
  unsent->SendWebRequest();
  ASSERT_TRUE(Answered(*unsent));
  EXPECT_EQ(unsent->responseCode(), 200);
}

// Both arguments are held by reference across the yield, so the caller must keep them alive until
// the routine ends.
engine::Routine AwaitAnswer(WebRequest& request, std::vector<std::string>& trace) {
  request.SendWebRequest();
  trace.push_back(request.isDone() ? "done at send" : "sent");
  co_yield request.UntilDone();
  trace.push_back("answered " + std::to_string(request.responseCode()) + " " + request.text());
}

TEST_F(WebRequestTest, ARoutineWaitsForTheAnswerWithUntilDone) {
  const auto request = WebRequest::Post(server.Url("/status/201"), WWWForm());
  std::vector<std::string> trace;
  // Start runs the routine up to its first yield before it returns, which is why the trace already
  // holds "sent".
  const auto routine = engine().routines().Start(AwaitAnswer(*request, trace));
  EXPECT_THAT(trace, testing::ElementsAre("sent"));
  EXPECT_TRUE(engine().routines().IsRunning(routine));

  // The routine resumes in the very frame the pump completes the request.
  bool doneSeenBeforeResume = false;
  // The condition is read between frames. If the request completed in one frame and the routine
  // resumed in a later one, a finished request with a single trace line would be seen here.
  ASSERT_TRUE(FramesUntil([&] {
    if (request->isDone() && trace.size() == 1)
      doneSeenBeforeResume = true;
    return trace.size() == 2;
  }));
  EXPECT_FALSE(doneSeenBeforeResume);
  EXPECT_THAT(trace, testing::ElementsAre("sent", "answered 201 status 201"));
  EXPECT_FALSE(engine().routines().IsRunning(routine));
}

TEST_F(WebRequestTest, ARoutineOnARefusedUrlEndsWithoutTheNetwork) {
  const auto request = WebRequest::Post("http://example.com/", WWWForm());
  std::vector<std::string> trace;
  engine::LogCapture log;
  (void)engine().routines().Start(AwaitAnswer(*request, trace));
  Frames(1);
  // The request was finished before the yield, so one frame is enough for the routine to end. The
  // blank after the 0 is the separator before an empty text.
  EXPECT_THAT(trace, testing::ElementsAre("done at send", "answered 0 "));
  EXPECT_EQ(request->error(), "Insecure URL refused");
}

}  // namespace
