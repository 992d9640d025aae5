#include <benchmark/benchmark.h>

#include "ads/ad_manager.h"
#include "ads/ad_mob_initialization.h"
#include "ads/cmp_splash.h"
#include "ads/connection_detector.h"
#include "ads/interstitiall_ad.h"
#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {
namespace {

constexpr int kRequests = 10000;

// A manager with its gate open and an interstitial wrapper of one unit whose
// requests never answer, so each replay costs the wrapper's call and the
// SDK's request and nothing after.
// No network is attached, so the detector never probes and the gate is
// what the rig sets.
struct OpenGate {
  HostDevice device;
  Engine engine;
  AdManager* manager = nullptr;
  InterstitiallAd* interstitial = nullptr;

  OpenGate() {
    device.SetInternetReachability(NetworkReachability::NotReachable);
    Device::Install(&device);
    CmpSplash::_gdprConcluded = true;
    CmpSplash::_admobInitialized = true;
    SimAdNetworkSdk::Default().SetDefaultFill(SimAdNetworkSdk::Fill::Never());
    Engine::BuildScope build(engine);
    GameObject* root = engine.CreateObject("AdManager");
    manager = root->AddComponent<AdManager>();
    manager->_loadRequestsDelay = 0.0f;
    interstitial = root->AddComponent<InterstitiallAd>();
    interstitial->_interstitialAdUnits = {{"I0", false}};
    engine.CreateObject("AdMobInitialization", root)->AddComponent<AdMobInitialization>();
    engine.CreateObject("ConnectionDetector")->AddComponent<ConnectionDetector>();
  }
  void Open() {
    engine.RunFrames(2);
    ConnectionDetector::Main->SetAvailable(true);
    engine.RunFrames(2);
  }
  ~OpenGate() {
    SimAdNetworkSdk::Default().Reset();
    Device::Install(nullptr);
  }
};

// The drain of 10,000 queued interstitial loads, one per frame (delay 0):
// each pops the entry, replays the manager call, checks the gate and reaches
// the wrapper and the SDK. items = requests.
void BM_DrainQueuedRequests(benchmark::State& state) {
  OpenGate rig;
  rig.Open();
  AdManager* manager = rig.manager;
  for (auto _ : state) {
    state.PauseTiming();
    SimAdNetworkSdk::Default().Reset();
    SimAdNetworkSdk::Default().SetDefaultFill(SimAdNetworkSdk::Fill::Never());
    // A drop and a return of the connection start the next round of replays.
    ConnectionDetector::Main->SetAvailable(false);
    rig.engine.Frame();
    for (int i = 0; i < kRequests; ++i) {
      manager->_adLoadRequests.push_back([manager] { manager->LoadInterstitialAd(0); });
    }
    ConnectionDetector::Main->SetAvailable(true);
    state.ResumeTiming();
    while (!manager->_adLoadRequests.empty()) rig.engine.Frame();
    rig.engine.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DrainQueuedRequests)->Unit(benchmark::kMillisecond);

// The baseline: the same 10,000 wrapper loads called straight, one per frame,
// on the same open gate. The drain's figure minus this one is the manager's
// overhead per request.
void BM_DirectWrapperLoads(benchmark::State& state) {
  OpenGate rig;
  rig.Open();
  InterstitiallAd* interstitial = rig.interstitial;
  for (auto _ : state) {
    state.PauseTiming();
    SimAdNetworkSdk::Default().Reset();
    SimAdNetworkSdk::Default().SetDefaultFill(SimAdNetworkSdk::Fill::Never());
    state.ResumeTiming();
    for (int i = 0; i < kRequests; ++i) {
      interstitial->LoadInterstititalAd(0);
      rig.engine.Frame();
    }
    rig.engine.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DirectWrapperLoads)->Unit(benchmark::kMillisecond);

// Queueing while the gate is closed: a steady offline request that replaces
// its waiting twin each time (the queue stays at one entry).
void BM_EnqueueRepeatedRequestOffline(benchmark::State& state) {
  OpenGate rig;
  rig.engine.RunFrames(2);
  AdManager* manager = rig.manager;
  for (auto _ : state) manager->LoadInterstitialAd(-1);
  benchmark::DoNotOptimize(manager->_adLoadRequests.size());
}
BENCHMARK(BM_EnqueueRepeatedRequestOffline);

}  // namespace
}  // namespace stunt
