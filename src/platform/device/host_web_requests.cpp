#include "platform/device/host_web_requests.h"

#include <utility>

#include "platform/engine/log.h"

namespace stunt {

HostWebRequests::HostWebRequests() { Reset(); }

HostWebRequests& HostWebRequests::Default() {
  static HostWebRequests requests;
  return requests;
}

void HostWebRequests::Get(std::string_view url, Callback callback) {
  requests_.emplace_back(url);
  Pending pending;
  if (url.empty()) {
    Log::Error("HostWebRequests: Get called with an empty address");
    pending.result = WebResult::ConnectionFailed("empty address");
  } else {
    const Answer& answer = AnswerFor(url);
    pending.result = answer.result;
    pending.remainingSeconds = answer.delaySeconds;
  }
  pending.callback = std::move(callback);
  pending_.push_back(std::move(pending));
}

void HostWebRequests::AdvanceMedia(double gameDt, double realDt) {
  (void)gameDt;
  Advance(realDt);
}

void HostWebRequests::Advance(double realDt) {
  const double step = realDt > 0.0 ? realDt : 0.0;
  // Take the due requests out first: a callback may issue new ones, which wait
  // for the next Advance.
  std::vector<Pending> due;
  std::vector<Pending> waiting;
  for (Pending& pending : pending_) {
    pending.remainingSeconds -= step;
    (pending.remainingSeconds <= 1e-9 ? due : waiting).push_back(std::move(pending));
  }
  pending_ = std::move(waiting);
  for (const Pending& pending : due) {
    if (pending.callback) pending.callback(pending.result);
  }
}

void HostWebRequests::Script(std::string_view url, WebResult result, double delaySeconds) {
  scripts_[std::string(url)] = Answer{std::move(result), delaySeconds > 0.0 ? delaySeconds : 0.0};
}

void HostWebRequests::ScriptDefault(WebResult result, double delaySeconds) {
  default_ = Answer{std::move(result), delaySeconds > 0.0 ? delaySeconds : 0.0};
}

const HostWebRequests::Answer& HostWebRequests::AnswerFor(std::string_view url) const {
  const auto it = scripts_.find(std::string(url));
  return it == scripts_.end() ? default_ : it->second;
}

void HostWebRequests::Reset() {
  scripts_.clear();
  default_ = Answer{WebResult::ConnectionFailed("Cannot resolve destination host"), 0.0};
  pending_.clear();
  requests_.clear();
}

}  // namespace stunt
