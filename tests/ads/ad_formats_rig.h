#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ad_policy/all_ads_controller.h"
#include "ads/ad_manager.h"
#include "ads_rig.h"
#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/sim_attribution_sdk.h"

namespace stunt::testing {

// A placement controller that counts what the full-screen units tell it.
class CountingController : public AllAdsController {
 public:
  void OnFullScreenAdOpened() override { ++opened; }
  void OnFullScreenAdClosed() override { ++closed; }
  int opened = 0;
  int closed = 0;
};

// The ad manager with its gate open (online, SDK initialised, events on the
// main thread, as the manager's start-up sets them), a place to put format
// wrappers, a trace the callbacks write into, and the request gaps that the
// back-off shows on the network.
class AdFormatsFixture : public AdsFixture {
 protected:
  AdFormatsFixture() {
    manager = CreateServices(/*useCmpScene=*/false);
    manager->_initialized = true;
    CreateDetector(/*checkDelay=*/100000.0f);
    GoOnline();
    ads().SetRaiseAdEventsOnMainThread(true);
    engine.RunFor(0.5);  // past the SDK start-up child's own start
    log.Clear();
  }

  template <class Wrapper>
  Wrapper* AddWrapper() {
    return manager->gameObject()->AddComponent<Wrapper>();
  }

  // A callback that appends `name` to the trace.
  Action Note(const std::string& name) {
    return [this, name] { trace.push_back(name); };
  }
  // The trace entries, plus the format's events, as they arrive.
  void TraceEvents(AdEvents& events, const std::string& prefix) {
    events.OnAdRequested().AddListener(Note(prefix + "OnAdRequested"));
    events.OnAdLoadSuccess().AddListener(Note(prefix + "OnAdLoadSuccess"));
    events.OnAdLoadFail().AddListener(Note(prefix + "OnAdLoadFail"));
    events.OnAdOpen().AddListener(Note(prefix + "OnAdOpen"));
    events.OnAdClose().AddListener(Note(prefix + "OnAdClose"));
    events.OnAdViewSuccess().AddListener(Note(prefix + "OnAdViewSuccess"));
    events.OnAdViewFail().AddListener(Note(prefix + "OnAdViewFail"));
    events.OnRewardGranted().AddListener(Note(prefix + "OnRewardGranted"));
  }

  // Seconds of real time between successive requests for `unit`.
  static std::vector<double> Gaps(const std::string& unit) {
    const auto requests = ads().RequestsFor(unit);
    std::vector<double> gaps;
    for (size_t i = 1; i < requests.size(); ++i) gaps.push_back(requests[i].realTime - requests[i - 1].realTime);
    return gaps;
  }
  static std::vector<double> Gaps() {
    const auto requests = ads().Requests();
    std::vector<double> gaps;
    for (size_t i = 1; i < requests.size(); ++i) gaps.push_back(requests[i].realTime - requests[i - 1].realTime);
    return gaps;
  }
  static std::vector<std::string> RequestedUnits() {
    std::vector<std::string> units;
    for (const auto& request : ads().Requests()) units.push_back(request.adUnitId);
    return units;
  }
  static size_t RequestCount(const std::string& unit) { return ads().RequestsFor(unit).size(); }

  static SimAttributionSdk& attribution() { return SimAttributionSdk::Default(); }

  // Long enough for a load's answer and its delivery.
  void Settle() { engine.RunFrames(3); }
  // Long enough for a shown ad to play out its default plan (close after 1 s).
  void WatchToEnd() { engine.RunFor(1.5); }

  // An int field of a component, read by name as the transcript reads it.
  static int IntField(Component& component, const char* field) {
    const auto value = ReadField(component, field);
    return value && std::holds_alternative<int>(*value) ? std::get<int>(*value) : -999;
  }

  AdManager* manager = nullptr;
  std::vector<std::string> trace;
};

// Each wait of a back-off sequence, within a few frames of the expected seconds.
inline void ExpectWaits(const std::vector<double>& gaps, const std::vector<double>& expected) {
  ASSERT_GE(gaps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(gaps[i], expected[i], 0.1) << "wait " << i;
  }
}

}  // namespace stunt::testing
