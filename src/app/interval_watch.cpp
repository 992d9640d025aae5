/*
 * Replays each frame's event names against the time of the last ad close and reports a request
 * that came too early.
 */
#include "app/interval_watch.h"

#include "ad_policy/all_ads_controller.h"

namespace stunt {

void IntervalWatch::Reset() {
  lastClose_.reset();
  standIn_ = false;
}

bool IntervalWatch::IsInterstitialClose(const std::string& name) {
  return name == "main_interstitial_close" || name == "fallback_interstitial_close" ||
         name == "viewfail_fallback_close";
}

std::optional<double> IntervalWatch::OnFrameEvents(const std::vector<std::string>& names, double gameTime) {
  bool rewardedThisFrame = false;
  for (const std::string& name : names) {
    if (name == "default_rewarded_state" || name == "main_rewarded_failed" ||
        name == "main_rewarded_interstitial_failed")
      rewardedThisFrame = true;
  }
  std::optional<double> breach;
  for (const std::string& name : names) {
    if (name == "interstitial_call") {
      standIn_ = rewardedThisFrame;
      if (!standIn_ && !Holds(gameTime) && !breach) breach = gameTime - *lastClose_;
    } else if (IsInterstitialClose(name)) {
      if (!standIn_) lastClose_ = gameTime;
    }
  }
  return breach;
}

// With a 30 s interval and a close at 100 s, 129.96 s holds and 129.90 s does not.
bool IntervalWatch::Holds(double gameTime) const {
  if (!lastClose_ || !AllAdsController::InterstitialTimeControl()) return true;
  const double interval = static_cast<double>(AllAdsController::InterstitialTime());
  return gameTime - *lastClose_ >= interval - kSlack;
}

}  // namespace stunt
