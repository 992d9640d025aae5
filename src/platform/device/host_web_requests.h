#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device/web_requests.h"
#include "platform/engine/engine_system.h"

namespace stunt {

// Web requests answered from a script: a result and a delay per address, and
// one for every address not scripted (by default, no connection), plus a
// latency drawn for each request from a seeded range (none unless set). Delays
// run in real time, so a request made while the game clock stands still still
// completes, and so does one in flight while the app is in the background, as
// the phone's system finishes it: its result is there at the first frame back.
// Results are delivered from Advance, in the order the requests were made; a
// request made by a callback waits for a later Advance.
class HostWebRequests : public WebRequests, public EngineSystem {
 public:
  HostWebRequests();

  static HostWebRequests& Default();

  void Get(std::string_view url, Callback callback) override;

  // The engine's playback step; requests wait in real time.
  void AdvanceMedia(double gameDt, double realDt) override;
  void Advance(double realDt);
  // In the background the requests go on; what completes waits for the next frame.
  void AwayStep(double realDt) override;

  void Script(std::string_view url, WebResult result, double delaySeconds = 0.0);
  void ScriptDefault(WebResult result, double delaySeconds = 0.0);
  // Each request also takes a latency drawn from [minSeconds, maxSeconds]
  // from a stream of this seed (the same seed, the same latencies).
  void SetLatency(double minSeconds, double maxSeconds, std::uint64_t seed);

  const std::vector<std::string>& Requests() const { return requests_; }
  std::size_t PendingCount() const { return pending_.size() + completed_.size(); }
  void Reset();

 private:
  struct Answer {
    WebResult result;
    double delaySeconds = 0.0;
  };
  struct Pending {
    WebResult result;
    double remainingSeconds = 0.0;
    Callback callback;
  };

  const Answer& AnswerFor(std::string_view url) const;
  double DrawLatency();
  // Counts the requests down; the ones that completed move to completed_.
  void CountDown(double realDt);

  std::unordered_map<std::string, Answer> scripts_;
  Answer default_;
  std::vector<Pending> pending_;
  std::vector<Pending> completed_;  // in request order, waiting for a frame to deliver them
  std::vector<std::string> requests_;
  double awayCounted_ = 0.0;  // real time counted in the background since the last Advance
  double latencyMin_ = 0.0;
  double latencyMax_ = 0.0;
  std::uint64_t latencyState_ = 0;
};

}  // namespace stunt
