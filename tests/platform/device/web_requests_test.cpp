#include "platform/device/web_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/host_web_requests.h"

namespace stunt {
namespace {

class WebRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { WebRequests::ResetProcessState(); }
  void TearDown() override { WebRequests::ResetProcessState(); }

  WebRequests::Callback Recorder() {
    return [this](const WebResult& result) { results.push_back(result); };
  }

  HostWebRequests& host = HostWebRequests::Default();
  std::vector<WebResult> results;
};

TEST_F(WebRequestsTest, ScriptedResultsArriveOnTheNextAdvanceInRequestOrder) {
  host.Script("https://a.example/", WebResult::Ok("hello"));
  host.Script("https://b.example/", WebResult::HttpError(503));
  WebRequests::Installed().Get("https://a.example/", Recorder());
  WebRequests::Installed().Get("https://b.example/", Recorder());
  WebRequests::Installed().Get("https://unscripted.example/", Recorder());
  EXPECT_TRUE(results.empty());  // never inside Get

  host.Advance(0.0);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].kind, WebResultKind::Success);
  EXPECT_EQ(results[0].status, 200);
  EXPECT_EQ(results[0].body, "hello");
  EXPECT_EQ(results[1].kind, WebResultKind::ProtocolError);
  EXPECT_EQ(results[1].status, 503);
  EXPECT_EQ(results[2].kind, WebResultKind::ConnectionError);
  EXPECT_EQ(results[2].status, 0);
  EXPECT_EQ(host.Requests(),
            (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://unscripted.example/"}));
}

TEST_F(WebRequestsTest, ADelayRunsInRealTime) {
  host.Script("https://slow.example/", WebResult::Ok(), 1.0);
  host.Get("https://slow.example/", Recorder());
  host.AdvanceMedia(5.0, 0.4);  // game time does not count
  host.AdvanceMedia(0.0, 0.4);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(host.PendingCount(), 1u);
  host.AdvanceMedia(0.0, 0.2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(host.PendingCount(), 0u);
}

TEST_F(WebRequestsTest, ARequestMadeByACallbackWaitsForALaterAdvance) {
  host.ScriptDefault(WebResult::Ok("default"));
  host.Get("https://first.example/", [this](const WebResult& result) {
    results.push_back(result);
    host.Get("https://retry.example/", Recorder());
  });
  host.Advance(0.1);
  EXPECT_EQ(results.size(), 1u);
  host.Advance(0.1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].body, "default");
}

TEST_F(WebRequestsTest, ResetDropsPendingRequestsAndScripts) {
  host.Script("https://a.example/", WebResult::Ok(), 1.0);
  host.Get("https://a.example/", Recorder());
  WebRequests::ResetProcessState();
  host.Advance(2.0);
  EXPECT_TRUE(results.empty());
  host.Get("https://a.example/", Recorder());
  host.Advance(0.0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].kind, WebResultKind::ConnectionError);
}

}  // namespace
}  // namespace stunt
