#pragma once

#include <string>
#include <vector>

#include "ad_policy/all_ads_controller.h"

namespace stunt::testing {

// A placement controller for game-flow tests: records every call and grants or
// refuses rewards as the test says (at once, or when the test calls GrantPending).
// It takes the instance from the scene's own controller and starts nothing of
// its own (no device events, banner loop or session events).
class TestAdsController : public AllAdsController {
 public:
  enum class RewardMode { Grant, Refuse, Hold };

  void Awake() override {
    AllAdsController::Awake();
    instance = this;
  }
  void Start() override {}

  void ShowInterstitial(Action continuation = nullptr) override {
    calls.push_back("ShowInterstitial");
    ++interstitials;
    RunAction(continuation);
  }
  void ShowRewarded(Action onRewardGranted, Action onNoReward = nullptr) override {
    calls.push_back("ShowRewarded");
    ++rewardedRequests;
    if (rewardMode == RewardMode::Grant) {
      RunAction(onRewardGranted);
    } else if (rewardMode == RewardMode::Hold) {
      held.push_back(std::move(onRewardGranted));
      heldNoReward.push_back(std::move(onNoReward));
    } else {
      RunAction(onNoReward);
    }
  }
  // The held videos end without a reward (closed early).
  void ClosePending() {
    auto pending = std::move(heldNoReward);
    heldNoReward.clear();
    held.clear();
    for (const Action& a : pending) RunAction(a);
  }
  void ShowBanner() override {
    calls.push_back("ShowBanner");
    ++banners;
  }
  void GrantPending() {
    auto pending = std::move(held);
    held.clear();
    heldNoReward.clear();
    for (const Action& a : pending) RunAction(a);
  }

  RewardMode rewardMode = RewardMode::Grant;
  std::vector<std::string> calls;
  std::vector<Action> held;
  std::vector<Action> heldNoReward;
  int interstitials = 0;
  int rewardedRequests = 0;
  int banners = 0;
};

}  // namespace stunt::testing
