#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/ad_mob_initialization.h"
#include "ads/connection_detector.h"
#include "analytics/firebase_fixture.h"
#include "platform/device/host_web_requests.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_consent_sdk.h"

namespace stunt::testing {

// A fresh engine on the host device with the web-request, ad network and
// consent sims of the process (reset by the engine), the analytics rig for
// events, and helpers to bring the device online.
class AdsRig : public FirebaseRig {
 public:
  static constexpr const char* kPrimary = "https://primary.probe.test/";
  static constexpr const char* kSecondary = "https://secondary.probe.test/";

  AdsRig() { engine.AddSystem(&web()); }
  ~AdsRig() {
    ads().Reset();
    engine.RemoveSystem(&web());
  }

  static HostWebRequests& web() { return HostWebRequests::Default(); }
  static SimAdNetworkSdk& ads() { return SimAdNetworkSdk::Default(); }
  static SimConsentSdk& consent() { return SimConsentSdk::Default(); }

  ConnectionDetector* CreateDetector(float checkDelay = 5.0f) {
    auto* detector = engine.CreateObject("ConnectionDetector")->AddComponent<ConnectionDetector>();
    detector->primaryProbeUrl = kPrimary;
    detector->secondaryProbeUrl = kSecondary;
    detector->_networkCheckDelay = checkDelay;
    return detector;
  }

  // A detector whose first proof succeeds; returns once it reports online.
  ConnectionDetector* GoOnline() {
    web().Script(kPrimary, WebResult::Ok());
    ConnectionDetector* detector = ConnectionDetector::Main ? ConnectionDetector::Main : CreateDetector();
    EXPECT_TRUE(engine.RunUntil([] { return ConnectionDetector::Main && ConnectionDetector::Main->Available(); }, 2.0));
    return detector;
  }

  void SetOffline() { device.SetInternetReachability(NetworkReachability::NotReachable); }
  void SetOnline() { device.SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork); }

  // The ad manager with its start-up child, as the scene builds them.
  AdManager* CreateServices(bool useCmpScene, int minimumRamMb = 0) {
    Engine::BuildScope build(engine);
    GameObject* root = engine.CreateObject("AdManager");
    auto* manager = root->AddComponent<AdManager>();
    manager->_useCmpScene = useCmpScene;
    auto* start = engine.CreateObject("AdMobInitialization", root)->AddComponent<AdMobInitialization>();
    start->_minimumRamRequired = minimumRamMb;
    return manager;
  }

  bool Sent(const std::string& event) const { return Count(event) > 0; }
  int Count(const std::string& event) const {
    sim().Drain();
    const auto names = sim().analytics().EventNames();
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }
};

class AdsFixture : public ::testing::Test, public AdsRig {};

}  // namespace stunt::testing
