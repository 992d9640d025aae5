#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdk/ad_network_sdk.h"
#include "platform/sdk/service_sdk_worker.h"
#include "platform/sdk/sim_sdk_schedule.h"

namespace stunt {

// The ad network on the host: a request/response core that the ad formats
// build on. Every answer falls due after a latency of the engine's real time
// and is delivered at the start of a frame: on the main thread when the
// main-thread event option is on, otherwise on the SDK's own thread (the frame
// waits for it there, so a seeded run replays the same way). Steer it:
//
//   sim.SetAdapters({{"Mediation A", AdapterState::Ready}, {"Mediation B", AdapterState::NotReady}});
//   sim.SetInitializationCompletes(false);           // an adapter hangs: no completion, ever
//   sim.SetFill(AdFormat::Rewarded, SimAdNetworkSdk::Fill::NoFill(0.5));
//   sim.ScriptFills("unit-1", {Fill::Failure(2, "Network error"), Fill::Served()});
//   sim.RequestsFor("unit-1")[0].extras;            // what the game asked for
class SimAdNetworkSdk : public AdNetworkSdk {
 public:
  static constexpr const char* kDefaultAdSource = "Sim Network";
  static constexpr int kNoFillCode = 3;

  // How the network answers one request.
  struct Fill {
    enum class Kind { Served, NoFill, Failure, Never };
    Kind kind = Kind::Served;
    double latencySeconds = 0.0;
    std::string adSourceName = kDefaultAdSource;
    AdError error;

    static Fill Served(double latencySeconds = 0.0, std::string adSourceName = kDefaultAdSource);
    static Fill NoFill(double latencySeconds = 0.0);
    static Fill Failure(int code, std::string message, double latencySeconds = 0.0);
    static Fill Never();
  };

  struct RequestRecord {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::map<std::string, std::string> extras;
    double realTime = 0.0;
    uint64_t frame = 0;
  };

  SimAdNetworkSdk();
  // The SDK thread finishes what is pending before it goes.
  ~SimAdNetworkSdk() override;

  // The process's sim, used while no other SDK is installed.
  static SimAdNetworkSdk& Default();

  void Initialize(InitializationCallback done) override;
  void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
  bool RaiseAdEventsOnMainThread() const override;
  void ExecuteOnMainThread(Action action) override;
  void RequestAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                 ResponseCallback done) override;

  // Steering: start-up. By default one ready adapter, completion on the next frame.
  void SetAdapters(std::vector<AdapterStatus> adapters);
  void SetInitializationLatency(double seconds);
  // False: the completion never comes (an adapter that never finishes).
  void SetInitializationCompletes(bool completes);

  // Steering: fills. The most specific rule answers a request: the unit's next
  // scripted answer, else the unit's rule, else the format's, else the default
  // (served at once).
  void SetDefaultFill(Fill fill);
  void SetFill(AdFormat format, Fill fill);
  void SetFill(std::string_view adUnitId, Fill fill);
  void ScriptFills(std::string_view adUnitId, std::vector<Fill> answers);

  // Delivers an answer per the main-thread event option. The format objects
  // of this sim raise their events through it.
  void DeliverAnswer(Action answer);
  // Runs `answer` after `seconds` of real time, delivered as above.
  void AnswerAfter(double seconds, Action answer);

  // Observations.
  int InitializeCalls() const;
  int ExecutorPosts() const;
  std::vector<RequestRecord> Requests() const;
  std::vector<RequestRecord> RequestsFor(std::string_view adUnitId) const;
  size_t PendingAnswers() const { return schedule_.PendingCount(); }
  // True on the SDK's own thread, where answers run while the option is off.
  bool OnSdkThread() const { return worker_.OnWorkerThread(); }

  // Back to defaults: option off, one ready adapter, served fills, nothing
  // recorded, nothing pending.
  void Reset();

 private:
  Fill NextFill(AdFormat format, const std::string& adUnitId);
  AdResponse BuildResponse(AdFormat format, const std::string& adUnitId, const Fill& fill);

  // Declared first: answers run on it and it must outlive them.
  ServiceSdkWorker worker_;
  SimSdkSchedule schedule_;

  mutable std::mutex mutex_;
  bool mainThreadEvents_ = false;
  std::vector<AdapterStatus> adapters_;
  double initializationLatency_ = 0.0;
  bool initializationCompletes_ = true;
  int initializeCalls_ = 0;
  int executorPosts_ = 0;
  Fill defaultFill_;
  std::map<AdFormat, Fill> formatFills_;
  std::unordered_map<std::string, Fill> unitFills_;
  std::unordered_map<std::string, std::deque<Fill>> scriptedFills_;
  std::vector<RequestRecord> requests_;
  uint64_t nextSerial_ = 1;
};

}  // namespace stunt
