#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/interval_watch.h"
#include "app/simulate/ad_network_model.h"
#include "app/simulate/session_record.h"
#include "platform/engine/log.h"

namespace stunt {

class Engine;
class SimAdNetworkSdk;

// Follows one running session through what the game and the simulated SDKs
// record (the ad network's requests and shows, the analytics events, the log)
// and fills the session's record. It also draws the network's next answers
// through the AdNetworkModel as requests and shows take them.
//
// Placements. A full-screen ad is named after what asked for it:
//   - an interstitial asked for by a named placement of the rules ("Home_Interstitial"
//     and the others log their name in the frame they ask) takes that name;
//   - one asked for in the frame a video was asked for stands in for that video:
//     "<offer>_standin";
//   - else the screen that asked: "ad_break" (the ad-break overlay), "loading_to_level"
//     and "loading_after_level" (the loading screens of the menu and of a level),
//     "level_fail" and "level_win" (the result of a level), else the scene's name;
//   - a video takes the offer the player was shown ("doubling", "multiplier",
//     "vehicle_offer", "revive", "skip_level", "gift_box", "coin_video", "spin", and the
//     vehicle screen's "vehicle_unlock" and "vehicle_trial"); a result panel's countdown that
//     plays its video counts for that panel's offer;
//   - an app-open ad is "app_open_start" in the start-up scenes, else "app_open_return".
// Rewards paid are the rewards the network reported and the game took (a
// second reward for one video is not paid) plus the interstitials that stood
// in for a video and closed. Coins go to the offer whose reward came last when
// it pays coins, else to "level_win" in a level, else to the screen's name.
class AdObserver : public LogSink {
 public:
  AdObserver(SessionRecord& record, AdNetworkModel& network);
  ~AdObserver() override;
  AdObserver(const AdObserver&) = delete;
  AdObserver& operator=(const AdObserver&) = delete;

  // A new engine started: follow its sims from the start.
  void Attach(Engine& engine);
  // After every frame, with the session's played time.
  void Observe(double sessionSeconds);
  // The engine is about to go: banner loads and revenue.
  void Finish();

  // The offer on screen; `paysCoins` when its reward is coins.
  void SetOffer(const std::string& offer, bool paysCoins);
  const std::string& Offer() const { return offer_; }
  // When the full-screen ad that opened last is due to close, in the engine clock's real time.
  double ExpectedCloseAt() const { return expectedCloseAt_; }

  void Write(const LogLine& line) override;

 private:
  void ObserveLog();
  void ObserveEvents();
  void ObserveRequests(const SimAdNetworkSdk& ads);
  void ObserveShows(const SimAdNetworkSdk& ads, double sessionSeconds);
  void ObserveCoins();
  void HookAppOpenCloses();
  std::string ScreenPlacement() const;
  std::string ScreenName() const;
  double GameTime() const;

  SessionRecord& record_;
  AdNetworkModel& network_;
  Engine* engine_ = nullptr;
  std::mutex logMutex_;
  std::vector<std::string> pendingLog_;
  // Set with a line queued: most frames log nothing and take no lock.
  std::atomic<bool> logPending_{false};
  std::vector<std::string> frameLog_;
  size_t eventsSeen_ = 0;
  size_t requestsSeen_ = 0;
  size_t showsSeen_ = 0;
  // The ad network's record count when its requests and shows were last read
  // (0: not read since Attach).
  uint64_t recordsReadAt_ = 0;
  IntervalWatch interval_;
  bool appOpenHooked_ = false;
  std::string offer_ = "none";
  bool offerPaysCoins_ = false;
  std::string coinSource_;  // set by a paid reward until its coins arrive
  std::string interstitialPlacement_ = "unknown";
  std::optional<double> lastInterstitialAt_;
  double expectedCloseAt_ = -1.0;
  int coins_ = 0;
  bool coinsKnown_ = false;
  // The store and its change count when the coins were read: the same pair
  // means the same coins.
  const void* coinsStore_ = nullptr;
  uint64_t coinsReadAt_ = 0;
};

}  // namespace stunt
