/*
 * Turns what a running session leaves behind (log lines, analytics events, ad requests and shows,
 * the coin balance) into the counts of a SessionRecord. Attach comes first, Observe then runs
 * after each frame, and Finish takes a last look before letting the engine go. The order inside
 * Observe matters: the frame's log lines name placements for the events, the events set the
 * placement that the shows read, and both can set the source that the coin step uses up.
 */
#include "app/simulate/ad_observer.h"

#include <algorithm>

#include "ad_policy/all_ads_controller.h"
#include "ads/ad_manager.h"
#include "analytics/firebase_manager.h"
#include "game/game_play_manager.h"
#include "game/loading.h"
#include "game/loading_for_ads.h"
#include "game/scene_names.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_service_sdk.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

constexpr const char* kNamedPlacementMark = "_Interstitial by ";
constexpr const char* kRewardMark = "Reward ";
constexpr const char* kGrantedMark = " Granted : ";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

bool FullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::Native; }

bool Video(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

template <class T>
bool ActiveComponent(const Engine& engine) {
  return engine.FindComponent<T>() != nullptr;
}

}  // namespace

// Lines are queued from construction on; those that come while no engine is attached wait for the
// first Observe after Attach.
AdObserver::AdObserver(SessionRecord& record, AdNetworkModel& network) : record_(record), network_(network) {
  Log::AddObserver(this);
}

AdObserver::~AdObserver() { Log::RemoveObserver(this); }

// The read positions start over, while the offer, the pending coin source and the time of the last
// interstitial carry over, so a gap between interstitials can span two engines.
void AdObserver::Attach(Engine& engine) {
  engine_ = &engine;
  eventsSeen_ = 0;
  expectedCloseAt_ = -1.0;
  requestsSeen_ = 0;
  showsSeen_ = 0;
  recordsReadAt_ = 0;
  interval_.Reset();
  appOpenHooked_ = false;
  coinsKnown_ = false;
  coinsStore_ = nullptr;
  network_.Prepare();
}

void AdObserver::SetOffer(const std::string& offer, bool paysCoins) {
  offer_ = offer;
  offerPaysCoins_ = paysCoins;
}

void AdObserver::Write(const LogLine& line) {
  // Possibly from an SDK's worker: queued for the next observation.
  std::lock_guard lock(logMutex_);
  pendingLog_.push_back(line.text);
  // Set under the lock, as is the reset in ObserveLog, so a line queued after the swap raises the
  // flag again and is read in a later frame.
  logPending_.store(true, std::memory_order_release);
}

double AdObserver::GameTime() const { return engine_ ? engine_->clock().GameTime() : 0.0; }

void AdObserver::Observe(double sessionSeconds) {
  if (!engine_) return;
  ObserveLog();
  ObserveEvents();
  // Each new request and show bumps the network's record count (after the
  // record is in), so an unchanged count has nothing new to read.
  const SimAdNetworkSdk& ads = SimAdNetworkSdk::Default();
  const uint64_t records = ads.RecordVersion();
  if (records != recordsReadAt_ || recordsReadAt_ == 0) {
    recordsReadAt_ = records;
    ObserveRequests(ads);
    ObserveShows(ads, sessionSeconds);
  }
  ObserveCoins();
  HookAppOpenCloses();
}

void AdObserver::ObserveLog() {
  // Cleared before the early return, or ObserveEvents would name this frame's interstitial after
  // an older frame's line.
  frameLog_.clear();
  if (!logPending_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(logMutex_);
    frameLog_.swap(pendingLog_);
    logPending_.store(false, std::memory_order_relaxed);
  }
  for (const std::string& text : frameLog_) {
    if (StartsWith(text, kRewardMark) && text.find(kGrantedMark) != std::string::npos) {
      ++record_.rewardsPaid;
      if (offerPaysCoins_) coinSource_ = offer_;
    } else if (text == AllAdsController::kSecondRewardWarning) {
      // Takes back the count of the extra reward line: two reward lines and one warning leave one
      // reward paid.
      --record_.rewardsPaid;
    }
  }
}

void AdObserver::ObserveEvents() {
  const SimAnalyticsSdk& analytics = SimServiceSdk::Default().analytics();
  const size_t count = analytics.EventCount();
  if (count == eventsSeen_) return;
  const std::vector<std::string> names = analytics.EventNamesSince(eventsSeen_);
  // Advances by the names actually returned, not by the earlier count, so an event added between
  // the two calls is not read twice.
  eventsSeen_ += names.size();
  bool videoThisFrame = false;
  // A pass of its own, so that a video event marks the frame even when it comes after the
  // interstitial_call.
  for (const std::string& name : names) {
    if (name == "default_rewarded_state" || name == "main_rewarded_failed" ||
        name == "main_rewarded_interstitial_failed")
      videoThisFrame = true;
  }
  std::string named;
  for (const std::string& text : frameLog_) {
    const size_t at = text.find(kNamedPlacementMark);
    if (at != std::string::npos) named = text.substr(0, at) + "_Interstitial";
  }
  // Read before OnFrameEvents gets this frame's names, because a close among them belongs to what
  // was showing before the frame.
  const bool standInBefore = interval_.StandInShowing();
  if (const auto gap = interval_.OnFrameEvents(names, GameTime())) {
    ++record_.intervalBreaches;
    Log::Warning("Simulation: an interstitial was asked for " + std::to_string(*gap) +
                 " s after the last full-screen ad closed");
  }
  bool standIn = standInBefore;
  for (const std::string& name : names) {
    if (name == "interstitial_call") {
      standIn = videoThisFrame;
      interstitialPlacement_ = standIn ? offer_ + "_standin" : !named.empty() ? named : ScreenPlacement();
    } else if (IntervalWatch::IsInterstitialClose(name) && standIn) {
      ++record_.rewardsPaid;
      if (offerPaysCoins_) coinSource_ = offer_;
    } else if (EndsWith(name, "_failed")) {
      // A name such as "main_rewarded_failed" counts here as well as marking the frame's video
      // above.
      ++record_.showFailures;
    }
  }
}

void AdObserver::ObserveRequests(const SimAdNetworkSdk& ads) {
  for (const auto& request : ads.RequestsSince(requestsSeen_)) {
    ++requestsSeen_;
    // One TakeFill for each request, since the call also draws the format's next answer.
    if (!network_.TakeFill(request.format)) ++record_.noFills;
  }
}

void AdObserver::ObserveShows(const SimAdNetworkSdk& ads, double sessionSeconds) {
  for (const auto& show : ads.ShowsSince(showsSeen_)) {
    // Counted before the format check, so that skipped banner and native shows are not read again.
    ++showsSeen_;
    if (!FullScreen(show.format)) continue;
    // Keeps the latest due time: a show at 100 for 30 s gives 130, and one at 110 for 5 s leaves
    // it there.
    expectedCloseAt_ = std::max(expectedCloseAt_, show.realTime + network_.TakePlan(show.format));
    const std::string format = SimAdNetworkSdk::FormatName(show.format);
    std::string placement;
    if (show.format == AdFormat::Interstitial) {
      placement = interstitialPlacement_;
      if (lastInterstitialAt_) {
        // Measured from opening to opening in session time, unlike the interval check in
        // ObserveEvents, which uses game time. A negative shortest gap means none has been
        // measured yet.
        const double gap = sessionSeconds - *lastInterstitialAt_;
        if (record_.shortestInterstitialGap < 0.0 || gap < record_.shortestInterstitialGap) {
          record_.shortestInterstitialGap = gap;
        }
      }
      lastInterstitialAt_ = sessionSeconds;
    } else if (Video(show.format)) {
      placement = offer_;
      ++record_.rewardedViews;
    } else {
      const std::string& scene = engine_->ActiveSceneName();
      const bool start = scene == SceneNames::LoadingSplash || scene == SceneNames::Splash || scene == "CmpScene";
      placement = start ? "app_open_start" : "app_open_return";
    }
    const FirebaseManager* remote = FirebaseManager::Main;
    // The switch counts only once the remote values are loaded, and app-open ads are exempt from
    // it.
    if (show.format != AdFormat::AppOpen && remote && remote->dataLoaded && !remote->GetBool("AllAds")) {
      ++record_.adsWhileSwitchedOff;
    }
    ++record_.impressionsByFormat[format];
    ++record_.impressionsByPlacement[placement];
    // eCPM is the revenue of a thousand impressions, so an eCPM of 5 adds 0.005 per show.
    record_.revenue += network_.Settings(show.format).ecpm / 1000.0;
    if (record_.firstAdSeconds < 0.0) record_.firstAdSeconds = sessionSeconds;
    record_.impressions.push_back({sessionSeconds, format, placement});
  }
}

void AdObserver::ObserveCoins() {
  const PrefStore& store = PrefStore::Installed();
  if (coinsKnown_ && coinsStore_ == &store && coinsReadAt_ == store.ChangeCount()) return;
  coinsStore_ = &store;
  coinsReadAt_ = store.ChangeCount();
  const int coins = PrefStore::GetInt(PrefKeys::TotalEarning);
  // The first read after Attach only sets the baseline, so coins already in the store are not
  // counted as earned.
  if (!coinsKnown_) {
    coinsKnown_ = true;
    coins_ = coins;
    return;
  }
  const int delta = coins - coins_;
  // Kept after a fall too: going from 1000 to 400 and then to 600 counts 200 coins. A fall leaves
  // the pending source for the next rise.
  coins_ = coins;
  if (delta <= 0) return;
  std::string source = coinSource_;
  coinSource_.clear();
  if (source.empty()) {
    const bool level = GamePlayManager::instance.Get() != nullptr;
    source = level ? "level_win" : ScreenName();
  }
  record_.coinsBySource[source] += delta;
}

void AdObserver::HookAppOpenCloses() {
  AdManager* manager = AdManager::Main;
  // The manager may not exist yet, so each Observe tries again until the one listener is added. It
  // holds a plain pointer to this observer, which must outlive the calls.
  if (appOpenHooked_ || !manager) return;
  appOpenHooked_ = true;
  manager->AppOpenAdEvents().OnAdClose().AddListener([this] { interval_.OnAppOpenClosed(GameTime()); });
}

std::string AdObserver::ScreenName() const {
  const std::string& scene = engine_->ActiveSceneName();
  if (scene == SceneNames::MainMenu) return "menu";
  return scene;
}

// The checks run from the most specific screen down: a loading screen over a failed level gives
// "loading_after_level", not "level_fail".
std::string AdObserver::ScreenPlacement() const {
  if (ActiveComponent<Loading_for_ads>(*engine_)) return "ad_break";
  const bool level = GamePlayManager::instance.Get() != nullptr;
  if (ActiveComponent<loading>(*engine_)) return level ? "loading_after_level" : "loading_to_level";
  if (level && GamePlayManager::isLevelFailed) return "level_fail";
  if (level && GamePlayManager::isLevelComplete) return "level_win";
  return ScreenName();
}

void AdObserver::Finish() {
  if (!engine_) return;
  Observe(record_.seconds);
  int loads = 0;
  for (const auto& view : SimAdNetworkSdk::Default().BannerViews()) loads += view.loads;
  record_.impressionsByFormat["banner"] += loads;
  record_.revenue += loads * network_.Settings(AdFormat::Banner).ecpm / 1000.0;
  engine_ = nullptr;
}

}  // namespace stunt
