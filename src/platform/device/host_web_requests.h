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
// one for every address not scripted (by default, no connection). Delays run
// in real time, so a request made while the game clock stands still still
// completes. Results are delivered from Advance, in the order the requests
// were made; a request made by a callback waits for a later Advance.
class HostWebRequests : public WebRequests, public EngineSystem {
 public:
  HostWebRequests();

  static HostWebRequests& Default();

  void Get(std::string_view url, Callback callback) override;

  // The engine's playback step; requests wait in real time.
  void AdvanceMedia(double gameDt, double realDt) override;
  void Advance(double realDt);

  void Script(std::string_view url, WebResult result, double delaySeconds = 0.0);
  void ScriptDefault(WebResult result, double delaySeconds = 0.0);

  const std::vector<std::string>& Requests() const { return requests_; }
  std::size_t PendingCount() const { return pending_.size(); }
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

  std::unordered_map<std::string, Answer> scripts_;
  Answer default_;
  std::vector<Pending> pending_;
  std::vector<std::string> requests_;
};

}  // namespace stunt
