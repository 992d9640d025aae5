#include "platform/device/host_web_requests.h"

#include <cstddef>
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
    pending.remainingSeconds = answer.delaySeconds + DrawLatency();
  }
  pending.callback = std::move(callback);
  pending_.push_back(std::move(pending));
}

void HostWebRequests::AdvanceMedia(double gameDt, double realDt) {
  (void)gameDt;
  Advance(realDt);
}

void HostWebRequests::AwayStep(double realDt) {
  CountDown(realDt);
  if (realDt > 0.0) awayCounted_ += realDt;
}

void HostWebRequests::CountDown(double realDt) {
  if (pending_.empty()) return;
  const double step = realDt > 0.0 ? realDt : 0.0;
  // In place, in order: the finished ones move to completed_, the rest close up.
  size_t kept = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending& pending = pending_[i];
    pending.remainingSeconds -= step;
    if (pending.remainingSeconds <= 1e-9) {
      completed_.push_back(std::move(pending));
    } else {
      if (kept != i) pending_[kept] = std::move(pending);
      ++kept;
    }
  }
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kept), pending_.end());
}

void HostWebRequests::Advance(double realDt) {
  // Take the due requests out first: a callback may issue new ones, which wait
  // for the next Advance. What completed in the background comes first: those
  // requests were made earlier.
  // The first frame back takes the time away as its step (capped), and that
  // time was counted while away already.
  CountDown(realDt - awayCounted_);
  awayCounted_ = 0.0;
  if (completed_.empty()) return;
  std::vector<Pending> due = std::move(completed_);
  completed_.clear();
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

void HostWebRequests::SetLatency(double minSeconds, double maxSeconds, std::uint64_t seed) {
  latencyMin_ = minSeconds > 0.0 ? minSeconds : 0.0;
  latencyMax_ = maxSeconds > latencyMin_ ? maxSeconds : latencyMin_;
  latencyState_ = seed;
}

double HostWebRequests::DrawLatency() {
  if (latencyMax_ <= 0.0) return 0.0;
  // splitmix64: a stream of its own, so the game's random draws stay as they were.
  std::uint64_t z = (latencyState_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  const double unit = static_cast<double>(z >> 11) * 0x1.0p-53;
  return latencyMin_ + (latencyMax_ - latencyMin_) * unit;
}

void HostWebRequests::Reset() {
  latencyMin_ = 0.0;
  latencyMax_ = 0.0;
  latencyState_ = 0;
  completed_.clear();
  awayCounted_ = 0.0;
  scripts_.clear();
  default_ = Answer{WebResult::ConnectionFailed("Cannot resolve destination host"), 0.0};
  pending_.clear();
  requests_.clear();
}

}  // namespace stunt
