#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/log/LogCapture.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "tests/engine/net/TestServer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::WebRequest;
using engine::WebRequestPump;

class WebRequestGetTest : public sc::test::EngineTest {
 protected:
  static WebRequestPump& pump() { return WebRequestPump::ForCurrentEngine(); }

  bool GetAnswered(const WebRequest& request) {
    for (int i = 0; i < 500 && !request.isDone(); ++i) {
      pump().WaitForActivity(20);
      Frames(1);
    }
    return request.isDone();
  }

  std::unique_ptr<WebRequest> SendGet(const std::string& url, int timeout = 0) {
    auto request = WebRequest::Get(url);
    request->SetTimeout(timeout);
    request->SendWebRequest();
    return request;
  }

  sc::test::TestServer server;
};

TEST_F(WebRequestGetTest, AGetCarriesItsQueryAndNoBody) {
  const auto request = SendGet(server.Url("/query?devkey=k%26y&device_id=1798718400000-1234567"));
  EXPECT_STREQ(request->method(), "GET");
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(GetAnswered(*request));
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "device_id=1798718400000-1234567\ndevkey=k&y\n");
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/query");
  EXPECT_EQ(received[0].body, "");
  EXPECT_EQ(received[0].contentType, "");
  EXPECT_STREQ(WebRequest::Post(server.Url("/echo"), {})->method(), "POST");
}

TEST_F(WebRequestGetTest, AnyStatusComesWithItsBody) {
  for (const int code : {200, 404, 401, 500}) {
    const auto request = SendGet(server.Url("/status/" + std::to_string(code)));
    ASSERT_TRUE(GetAnswered(*request)) << code;
    EXPECT_EQ(request->responseCode(), code);
    EXPECT_EQ(request->text(), "status " + std::to_string(code));
  }
}

TEST_F(WebRequestGetTest, TimesOutLikeAPost) {
  const auto request = SendGet(server.Url("/hold"), 2);
  for (int i = 0; i < 500 && server.held() == 0; ++i) {
    pump().WaitForActivity(20);
    Frames(1);
  }
  ASSERT_EQ(server.held(), 1);
  Seconds(2.1);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(request->error(), "Request timeout");
}

TEST_F(WebRequestGetTest, InsecureUrlsAreRefusedBeforeAnythingIsSent) {
  for (const std::string& url : {std::string("http://example.com/install_data?devkey=secret"),
                                 "ftp://127.0.0.1:" + std::to_string(server.port()) + "/query"}) {
    engine::LogCapture log;
    const auto request = SendGet(url);
    EXPECT_TRUE(request->isDone()) << url;
    EXPECT_EQ(request->error(), "Insecure URL refused") << url;
    EXPECT_FALSE(log.Contains("secret")) << url;
  }
  Frames(3);
  EXPECT_TRUE(server.received().empty());
}

}  // namespace
