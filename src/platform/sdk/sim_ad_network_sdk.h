#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_sdk.h"
#include "platform/sdk/service_sdk_worker.h"
#include "platform/sdk/sim_sdk_schedule.h"

namespace stunt {

class SimBannerView;
class SimFullScreenAd;
class SimNativeOverlayAd;

// The ad network on the host: a request/response core that the ad formats
// build on. Every answer falls due after a latency of the engine's real time
// and is delivered at the start of a frame: on the main thread when the
// main-thread event option is on, otherwise on the SDK's own thread while the
// frame goes on; what such an answer hands to the main-thread executor runs at
// the start of the next frame, in the order handed (so a seeded run replays).
// Steer it:
//
//   sim.SetAdapters({{"Mediation A", AdapterState::Ready}, {"Mediation B", AdapterState::NotReady}});
//   sim.SetInitializationCompletes(false);           // an adapter hangs: no completion, ever
//   sim.SetFill(AdFormat::Rewarded, SimAdNetworkSdk::Fill::NoFill(0.5));
//   sim.ScriptFills("unit-1", {Fill::Failure(2, "Network error"), Fill::Served()});
//   sim.RequestsFor("unit-1")[0].extras;            // what the game asked for
//
// The six formats load through the same fills. A shown full-screen ad
// follows the format's show plan: opened, impression and paid in the frame
// after the show, then (after the watch time) the reward and the close in the
// plan's order, or a show failure instead. Simple steering for scripts is one
// mode per format:
//
//   sim.SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::CloseEarly);   // fill|nofill|failshow|closeearly
//   sim.SetShowPlan(AdFormat::Rewarded, {.outcome = ShowOutcome::CloseThenReward});
//   sim.Shows();  sim.BannerViews();  sim.NativeAds();                   // what was shown and drawn
class SimAdNetworkSdk : public AdNetworkSdk {
 public:
  static constexpr const char* kDefaultAdSource = "Sim Network";
  static constexpr int kNoFillCode = 3;
  static constexpr int kShowErrorCode = 1;
  static constexpr int kAlreadyShownCode = 2;
  // A load that found no network (no route, or nothing answers).
  static constexpr int kNetworkErrorCode = 2;
  static constexpr const char* kNetworkErrorMessage = "Network error";
  // How long a shown banner keeps its ad before it loads a fresh one.
  static constexpr double kDefaultBannerRefreshSeconds = 60.0;
  // A late answer gives up waiting for the scene change after this long.
  static constexpr double kLateAnswerLimitSeconds = 60.0;

  // How the network answers one request.
  struct Fill {
    // Late: served, but only once the scene that asked has gone or the
    // banner view that asked was destroyed (a fault some networks have).
    enum class Kind { Served, NoFill, Failure, Never, Late };
    Kind kind = Kind::Served;
    double latencySeconds = 0.0;
    std::string adSourceName = kDefaultAdSource;
    AdError error;

    static Fill Served(double latencySeconds = 0.0, std::string adSourceName = kDefaultAdSource);
    static Fill NoFill(double latencySeconds = 0.0);
    static Fill Failure(int code, std::string message, double latencySeconds = 0.0);
    static Fill Never();
    static Fill Late(double latencySeconds = 0.0);
  };

  struct RequestRecord {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::map<std::string, std::string> extras;
    double realTime = 0.0;
    uint64_t frame = 0;
    std::optional<NativeAdOptions> nativeOptions;  // native loads only
  };

  // The per-format steering of scripts and the program.
  enum class Mode { Fill, NoFill, FailShow, CloseEarly, Late };

  // How a shown full-screen ad plays out. The reward outcomes matter only to
  // the rewarded formats; the others just close.
  enum class ShowOutcome {
    Complete,         // reward, then close
    CloseEarly,       // close without a reward
    FailToShow,       // a show failure instead of opening
    CloseThenReward,  // close, then the reward late
    RewardTwice,      // the reward twice, then close
    DeliveredTwice,   // reward and close, then both again
  };
  struct ShowPlan {
    ShowOutcome outcome = ShowOutcome::Complete;
    double watchSeconds = 1.0;       // real time from the show to the close
    double lateRewardSeconds = 0.5;  // CloseThenReward: after the close
    AdValue paid{12000, "USD", 1};   // banners and native ads pay the same
    Reward reward{"coins", 10.0};
    AdError showError{kShowErrorCode, "sim.ads", "Ad failed to show"};
  };

  struct ShowRecord {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    uint64_t adSerial = 0;  // banners: the view's serial
    double realTime = 0.0;
    uint64_t frame = 0;
  };

  struct BannerViewRecord {
    std::string adUnitId;
    uint64_t viewSerial = 0;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool visible = true;
    bool loaded = false;
    bool destroyed = false;
    int loads = 0;
  };

  struct NativeRender {
    enum class Form { AtPosition, AtPoint, SizedAtPosition, SizedAtPoint };
    Form form = Form::AtPosition;
    NativeTemplateStyle style;
    std::optional<AdSize> size;
    AdPosition position = AdPosition::Bottom;
    int x = 0;
    int y = 0;
  };

  struct NativeAdRecord {
    std::string adUnitId;
    uint64_t adSerial = 0;
    bool visible = false;
    bool destroyed = false;
    std::vector<NativeRender> renders;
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
  void RequestAd(AdFormat format, std::string_view adUnitId, const AdRequest& request, ResponseCallback done) override;
  void LoadFullScreenAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                        FullScreenAdCallback done) override;
  std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, const AdSize& size,
                                               AdPosition position) override;
  AdSize AnchoredAdaptiveBannerSize(int width) const override;
  void LoadNativeOverlayAd(std::string_view adUnitId, const AdRequest& request, const NativeAdOptions& options,
                           NativeAdCallback done) override;

  // "fill", "nofill", "failshow", "closeearly", "late".
  static std::optional<Mode> ParseMode(std::string_view name);
  // "interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner", "native".
  static std::optional<AdFormat> ParseFormat(std::string_view name);
  static const char* FormatName(AdFormat format);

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

  // Steering: formats. A mode sets the format's fill (served or no fill,
  // after `latencySeconds`) and its show plan (completes, fails or closes early).
  void SetMode(AdFormat format, Mode mode, double latencySeconds = 0.0);
  void SetShowPlan(AdFormat format, ShowPlan plan);
  ShowPlan ShowPlanFor(AdFormat format) const;

  // Shows held for a person's hand (the desktop window): a shown full-screen
  // ad opens as its plan says, then waits for CloseShown() (its plan's reward
  // and close, at once) or CloseShownEarly() (the close alone); a plan that
  // fails to show still fails. Off by default, whatever the modes say.
  struct HeldShow {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    uint64_t adSerial = 0;
    double realTime = 0.0;  // the engine's real time at the show
  };
  void SetHoldShows(bool hold);
  bool HoldShows() const;
  // The full-screen ad waiting to be closed, if any.
  std::optional<HeldShow> ShownAd() const;
  // False when no ad is waiting.
  bool CloseShown();
  bool CloseShownEarly();
  // Called by the sim's ad objects when a held show opens.
  void Hold(std::shared_ptr<SimFullScreenAd> ad, HeldShow show);
  // The screen width in the SDK's units, for full-width adaptive banners.
  void SetScreenWidth(int width);

  // Banner views load a fresh ad this long after a fill while shown; 0: never.
  void SetBannerRefreshSeconds(double seconds);
  double BannerRefreshSeconds() const;

  // A banner view's load: as RequestAd, and a Late fill also waits for
  // `gone` (the view destroyed). Returns the kind of answer that will come.
  Fill::Kind RequestForView(std::string_view adUnitId, const AdRequest& request, ResponseCallback done,
                            std::function<bool()> gone);

  // Delivers an answer per the main-thread event option. The format objects
  // of this sim raise their events through it.
  void DeliverAnswer(Action answer);
  // Runs `answer` after `seconds` of real time, delivered as above.
  void AnswerAfter(double seconds, Action answer);

  // Observations.
  int InitializeCalls() const;
  int ExecutorPosts() const;
  std::vector<RequestRecord> Requests() const;
  // The records from index `first` on (for observers that follow the run).
  std::vector<RequestRecord> RequestsSince(size_t first) const;
  std::vector<RequestRecord> RequestsFor(std::string_view adUnitId) const;
  size_t PendingAnswers() const { return schedule_.PendingCount(); }
  std::vector<ShowRecord> Shows() const;
  std::vector<ShowRecord> ShowsSince(size_t first) const;
  // Counts every new record and banner view change: an observer that saw the
  // same count last time has nothing new to read.
  uint64_t RecordVersion() const { return recordVersion_.load(std::memory_order_acquire); }
  void NoteRecordChange() { recordVersion_.fetch_add(1, std::memory_order_acq_rel); }
  std::vector<ShowRecord> ShowsFor(std::string_view adUnitId) const;
  // Every banner view and native ad created since the last reset, oldest first.
  std::vector<BannerViewRecord> BannerViews() const;
  std::vector<NativeAdRecord> NativeAds() const;

  // Called by the sim's ad objects when they are shown.
  void RecordShow(AdFormat format, const std::string& adUnitId, uint64_t adSerial);
  // True on the SDK's own thread, where answers run while the option is off.
  bool OnSdkThread() const { return worker_.OnWorkerThread(); }

  // Back to defaults: option off, one ready adapter, served fills, complete
  // shows, nothing recorded, nothing pending.
  void Reset();

 private:
  Fill::Kind Request(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                     std::optional<NativeAdOptions> nativeOptions, ResponseCallback done,
                     std::function<bool()> gone = nullptr);
  // Waits for the SDK's thread, then runs what it handed to the main thread.
  void Settle();
  // Answers a Late fill once the asking scene changed or `gone` holds.
  void AnswerLate(int sceneId, double waited, std::function<bool()> gone, Action answer);
  Fill NextFill(AdFormat format, const std::string& adUnitId);
  AdResponse BuildResponse(AdFormat format, const std::string& adUnitId, const Fill& fill);

  // Declared first: answers run on it and it must outlive them.
  ServiceSdkWorker worker_;
  SimSdkSchedule schedule_;

  mutable std::mutex mutex_;
  std::atomic<uint64_t> recordVersion_{0};
  bool mainThreadEvents_ = false;
  std::vector<AdapterStatus> adapters_;
  double initializationLatency_ = 0.0;
  bool initializationCompletes_ = true;
  int initializeCalls_ = 0;
  int executorPosts_ = 0;
  // Executor actions posted from the SDK's thread, run by Settle.
  std::vector<Action> handedToMainThread_;
  Fill defaultFill_;
  std::map<AdFormat, Fill> formatFills_;
  std::unordered_map<std::string, Fill> unitFills_;
  std::unordered_map<std::string, std::deque<Fill>> scriptedFills_;
  std::vector<RequestRecord> requests_;
  uint64_t nextSerial_ = 1;
  std::map<AdFormat, ShowPlan> showPlans_;
  int screenWidth_ = 800;
  double bannerRefreshSeconds_ = kDefaultBannerRefreshSeconds;
  std::vector<ShowRecord> shows_;
  bool holdShows_ = false;
  std::weak_ptr<SimFullScreenAd> heldAd_;
  HeldShow heldShow_;
  std::vector<std::shared_ptr<SimBannerView>> bannerViews_;
  std::vector<std::shared_ptr<SimNativeOverlayAd>> nativeAds_;
  uint64_t nextViewSerial_ = 1;
};

}  // namespace stunt
