/*
 * Turns one show of a full-screen ad into a timed series of events. Show reads the format's plan
 * from the SDK and queues each event through RaiseAfter, which gives the SDK a delayed call to
 * Raise, and Raise picks the handler to run. While the SDK holds shows, the series pauses after
 * the paid event until Release plays out the rest. The mutex guards the handlers and the shown,
 * held and destroyed flags, and it is let go before the SDK or a handler is called.
 */
#include "platform/sdk/sim_full_screen_ad.h"

#include <utility>

#include "platform/engine/engine.h"
#include "platform/sdk/sim_network.h"

namespace stunt {

SimFullScreenAd::SimFullScreenAd(SimAdNetworkSdk& sdk, const AdResponse& response)
    : sdk_(sdk),
      format_(response.format),
      adUnitId_(response.adUnitId),
      serial_(response.adSerial),
      responseInfo_(response.responseInfo) {}

bool SimFullScreenAd::CanShowAd() const {
  std::lock_guard lock(mutex_);
  return !shown_ && !destroyed_;
}

void SimFullScreenAd::SetHandlers(Handlers handlers) {
  std::lock_guard lock(mutex_);
  handlers_ = std::move(handlers);
}

void SimFullScreenAd::Show(RewardCallback onReward) {
  bool again = false;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    // Read before the flag is set, so that a repeated show can be told from the first.
    again = shown_;
    shown_ = true;
    onReward_ = std::move(onReward);
  }
  // Recorded before the repeat check, so a show that is about to fail still counts; a show of a
  // destroyed ad does not.
  sdk_.RecordShow(format_, adUnitId_, serial_);
  const SimAdNetworkSdk::ShowPlan plan = sdk_.ShowPlanFor(format_);
  Payload payload{plan.showError, plan.paid, plan.reward};
  // The ad takes a moment to come up (or to fail), as on a phone.
  const double opening = SimNetwork::ShowLatency();
  if (again) {
    // Replaces the plan's own error, so a repeated show reports this code whatever the plan says.
    payload.error = {SimAdNetworkSdk::kAlreadyShownCode, "sim.ads", "The ad has already been shown"};
    RaiseAfter(opening, Event::FailedToShow, payload);
    return;
  }
  using Outcome = SimAdNetworkSdk::ShowOutcome;
  if (plan.outcome == Outcome::FailToShow) {
    RaiseAfter(opening, Event::FailedToShow, payload);
    return;
  }
  // These three share one delay, so their order depends on equal delays being answered in the
  // order they are queued.
  RaiseAfter(opening, Event::Opened, payload);
  RaiseAfter(opening, Event::Impression, payload);
  RaiseAfter(opening, Event::Paid, payload);
  if (sdk_.HoldShows()) {
    {
      std::lock_guard lock(mutex_);
      // Set before the ad is handed to the SDK, so a Release that follows at once finds it held.
      // The plan is kept with it, so later steering does not change a show already under way.
      held_ = true;
      heldPlan_ = plan;
    }
    const Engine* engine = Engine::Current();
    // Without a running engine the time of the hold is recorded as 0.
    sdk_.Hold(shared_from_this(), {format_, adUnitId_, serial_, engine ? engine->clock().RealTime() : 0.0});
    return;
  }
  // The watch time counts from the opening: with an opening of 0.3 s and a watch of 5 s, the
  // reward and close come at 5.3 s.
  PlayOut(plan, opening + plan.watchSeconds, payload);
}

bool SimFullScreenAd::Held() const {
  std::lock_guard lock(mutex_);
  return held_ && !destroyed_;
}

bool SimFullScreenAd::Release(bool early) {
  SimAdNetworkSdk::ShowPlan plan;
  {
    std::lock_guard lock(mutex_);
    if (!held_ || destroyed_) return false;
    // Cleared under the lock, so a held show is released once and a second call returns false.
    held_ = false;
    plan = heldPlan_;
  }
  const Payload payload{plan.showError, plan.paid, plan.reward};
  if (early) plan.outcome = SimAdNetworkSdk::ShowOutcome::CloseEarly;
  // No further wait: the hold took the place of the watch time.
  PlayOut(plan, 0.0, payload);
  return true;
}

void SimFullScreenAd::PlayOut(const SimAdNetworkSdk::ShowPlan& plan, double watch, const Payload& payload) {
  using Outcome = SimAdNetworkSdk::ShowOutcome;
  switch (plan.outcome) {
    case Outcome::Complete:
      RaiseAfter(watch, Event::Reward, payload);
      RaiseAfter(watch, Event::Closed, payload);
      break;
    case Outcome::CloseEarly:
      RaiseAfter(watch, Event::Closed, payload);
      break;
    case Outcome::CloseThenReward:
      RaiseAfter(watch, Event::Closed, payload);
      // The late reward counts from the close: a watch of 5 s and 2 late seconds give the close at
      // 5 s and the reward at 7 s.
      RaiseAfter(watch + plan.lateRewardSeconds, Event::Reward, payload);
      break;
    case Outcome::RewardTwice:
      RaiseAfter(watch, Event::Reward, payload);
      RaiseAfter(watch, Event::Reward, payload);
      RaiseAfter(watch, Event::Closed, payload);
      break;
    case Outcome::DeliveredTwice:
      for (int delivery = 0; delivery < 2; ++delivery) {
        RaiseAfter(watch, Event::Reward, payload);
        RaiseAfter(watch, Event::Closed, payload);
      }
      break;
    // Show has already raised the failure and returned for this outcome, so nothing is left to
    // play.
    case Outcome::FailToShow:
      break;
  }
}

void SimFullScreenAd::Destroy() {
  std::lock_guard lock(mutex_);
  // Events already queued still arrive, but Raise drops them on this flag. Clearing the handlers
  // also frees whatever they captured.
  destroyed_ = true;
  handlers_ = {};
  onReward_ = nullptr;
}

std::string SimFullScreenAd::ResponseInfoText() const {
  if (!responseInfo_) return {};
  std::string text = "Response ID: " + responseInfo_->responseId;
  if (responseInfo_->loadedAdapterResponseInfo) {
    text += ", Ad Source: " + responseInfo_->loadedAdapterResponseInfo->adSourceName;
  }
  return text;
}

bool SimFullScreenAd::Rewarded() const {
  return format_ == AdFormat::Rewarded || format_ == AdFormat::RewardedInterstitial;
}

void SimFullScreenAd::RaiseAfter(double seconds, Event event, const Payload& payload) {
  // Dropping the reward here lets PlayOut treat all formats alike: RewardTwice on an ad without a
  // reward raises just the one close.
  if (event == Event::Reward && !Rewarded()) return;
  // The shared pointer keeps the ad alive until its last event is delivered, even if the game has
  // let go of it. It requires the ad to be owned by a shared_ptr.
  sdk_.AnswerAfter(seconds, [self = shared_from_this(), event, payload] { self->Raise(event, payload); });
}

void SimFullScreenAd::Raise(Event event, const Payload& payload) {
  // Copied out so a handler may destroy the ad or subscribe again.
  Handlers handlers;
  RewardCallback onReward;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    handlers = handlers_;
    onReward = onReward_;
  }
  switch (event) {
    case Event::Opened:
      RunAction(handlers.opened);
      break;
    case Event::Closed:
      RunAction(handlers.closed);
      break;
    case Event::FailedToShow:
      if (handlers.failedToShow) handlers.failedToShow(payload.error);
      break;
    case Event::Impression:
      RunAction(handlers.impression);
      break;
    case Event::Paid:
      if (handlers.paid) handlers.paid(payload.value);
      break;
    case Event::Reward:
      // The reward goes to the callback given to Show, not to one of the handlers.
      if (onReward) onReward(payload.reward);
      break;
  }
}

}  // namespace stunt
