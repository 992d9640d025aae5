/*
 * Plays an ad network inside the process. Loads of all formats go through Request, which records
 * the call, picks a Fill, builds the response and puts the answer on schedule_. When it falls due,
 * DeliverAnswer runs it in place or posts it to worker_, and Settle later waits for that thread
 * and runs the actions it handed over. mutex_ guards rules, records and counters and is not
 * recursive, so answers and callbacks run without it. A fill is chosen at request time, so a rule
 * must be set before the request it should affect.
 */
#include "platform/sdk/sim_ad_network_sdk.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_banner_view.h"
#include "platform/sdk/sim_full_screen_ad.h"
#include "platform/sdk/sim_native_overlay_ad.h"
#include "platform/sdk/sim_network.h"

namespace stunt {
namespace {

std::vector<AdapterStatus> DefaultAdapters() { return {{"Sim Network", AdapterState::Ready, "Ready"}}; }

constexpr std::array<std::pair<const char*, SimAdNetworkSdk::Mode>, 5> kModeNames = {{
    {"fill", SimAdNetworkSdk::Mode::Fill},
    {"nofill", SimAdNetworkSdk::Mode::NoFill},
    {"failshow", SimAdNetworkSdk::Mode::FailShow},
    {"closeearly", SimAdNetworkSdk::Mode::CloseEarly},
    {"late", SimAdNetworkSdk::Mode::Late},
}};

// Read in both directions, by ParseFormat and FormatName, so a name survives the round trip. The
// array is sized by kAdFormatCount: a format counted there without a row here would leave a null
// text for ParseFormat to compare with.
constexpr std::array<std::pair<const char*, AdFormat>, kAdFormatCount> kFormatNames = {{
    {"interstitial", AdFormat::Interstitial},
    {"rewarded", AdFormat::Rewarded},
    {"rewarded_interstitial", AdFormat::RewardedInterstitial},
    {"app_open", AdFormat::AppOpen},
    {"banner", AdFormat::Banner},
    {"native", AdFormat::Native},
}};

bool FullScreen(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial ||
         format == AdFormat::AppOpen;
}

}  // namespace

// The factories set only what their kind needs and leave the other fields at the defaults of Fill.
SimAdNetworkSdk::Fill SimAdNetworkSdk::Fill::Served(double latencySeconds, std::string adSourceName) {
  Fill fill;
  fill.kind = Kind::Served;
  fill.latencySeconds = latencySeconds;
  fill.adSourceName = std::move(adSourceName);
  return fill;
}

SimAdNetworkSdk::Fill SimAdNetworkSdk::Fill::NoFill(double latencySeconds) {
  Fill fill;
  fill.kind = Kind::NoFill;
  fill.latencySeconds = latencySeconds;
  fill.error = {kNoFillCode, "sim.ads", "No fill"};
  return fill;
}

SimAdNetworkSdk::Fill SimAdNetworkSdk::Fill::Failure(int code, std::string message, double latencySeconds) {
  Fill fill;
  fill.kind = Kind::Failure;
  fill.latencySeconds = latencySeconds;
  fill.error = {code, "sim.ads", std::move(message)};
  return fill;
}

// Request still records such a call but schedules nothing, so the caller's callback is never run.
SimAdNetworkSdk::Fill SimAdNetworkSdk::Fill::Never() {
  Fill fill;
  fill.kind = Kind::Never;
  return fill;
}

SimAdNetworkSdk::Fill SimAdNetworkSdk::Fill::Late(double latencySeconds) {
  // Built as a served fill so that it carries an ad source name; BuildResponse treats both kinds
  // as filled.
  Fill fill = Served(latencySeconds);
  fill.kind = Kind::Late;
  return fill;
}

SimAdNetworkSdk::SimAdNetworkSdk() { Reset(); }

SimAdNetworkSdk::~SimAdNetworkSdk() {
  // Drain refuses to wait while completions are held, so the hold is lifted first. Draining here,
  // before any member is destroyed, matters because answers on the worker still use the mutex, the
  // lists and the schedule.
  worker_.Release();
  worker_.Drain();
}

SimAdNetworkSdk& SimAdNetworkSdk::Default() {
  static SimAdNetworkSdk sim;
  return sim;
}

// The call is counted even when no completion will follow. Adapters and latency are copied now, so
// a SetAdapters made while the answer is pending does not change what it reports.
void SimAdNetworkSdk::Initialize(InitializationCallback done) {
  InitializationStatus status;
  double latency = 0.0;
  bool completes = true;
  {
    std::lock_guard lock(mutex_);
    ++initializeCalls_;
    status.adapters = adapters_;
    latency = initializationLatency_;
    completes = initializationCompletes_;
  }
  if (!completes || !done) return;
  AnswerAfter(latency, [done = std::move(done), status = std::move(status)] { done(status); });
}

void SimAdNetworkSdk::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  std::lock_guard lock(mutex_);
  mainThreadEvents_ = onMainThread;
}

bool SimAdNetworkSdk::RaiseAdEventsOnMainThread() const {
  std::lock_guard lock(mutex_);
  return mainThreadEvents_;
}

// Takes one of two routes. From the SDK's thread the action is queued for Settle, which keeps the
// order of handing over; from any other thread it goes straight to the engine. Empty actions, and
// those dropped for want of an engine, are not counted in executorPosts_.
void SimAdNetworkSdk::ExecuteOnMainThread(Action action) {
  if (!action) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("SimAdNetworkSdk: no engine is running; a main-thread action was dropped");
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ++executorPosts_;
    if (worker_.OnWorkerThread()) {
      handedToMainThread_.push_back(std::move(action));
      return;
    }
  }
  engine->Post(std::move(action));
}

void SimAdNetworkSdk::RequestAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                                ResponseCallback done) {
  Request(format, std::string(adUnitId), request, std::nullopt, std::move(done));
}

// Returns the kind of fill chosen, so that a caller learns at once whether an answer will come.
// Record, fill and serial are settled under one lock, which keeps the order of requests_ in step
// with the order in which scripted fills and serials are used up.
SimAdNetworkSdk::Fill::Kind SimAdNetworkSdk::Request(AdFormat format, const std::string& unit, const AdRequest& request,
                                                     std::optional<NativeAdOptions> nativeOptions,
                                                     ResponseCallback done, std::function<bool()> gone) {
  // Without an engine, time, frame and scene id stay 0.
  RequestRecord record{format, unit, request.extras, 0.0, 0, std::move(nativeOptions)};
  int sceneId = 0;
  if (const Engine* engine = Engine::Current()) {
    record.realTime = engine->clock().RealTime();
    record.frame = engine->clock().FrameCount();
    sceneId = engine->ActiveSceneId();
  }
  // Without a network the request never reaches mediation: no fill is used up.
  const bool online = SimNetwork::Online();
  Fill fill;
  AdResponse response;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(record));
    NoteRecordChange();
    fill = online ? NextFill(format, unit) : Fill::Failure(kNetworkErrorCode, kNetworkErrorMessage);
    if (fill.kind != Fill::Kind::Never) response = BuildResponse(format, unit, fill);
  }
  // Only reported: a request with an empty unit id is still recorded and answered.
  if (unit.empty()) Log::Error("SimAdNetworkSdk: an ad was requested without an ad unit id");
  if (fill.kind == Fill::Kind::Never || !done) return fill.kind;
  // The fill's own latency and the network's add up: a fill of 0.5 s over a network that takes 0.2
  // s is answered after 0.7 s. Offline, the fill is a Failure with latency 0, which leaves the
  // failure latency alone.
  const double latency = fill.latencySeconds + (online ? SimNetwork::LoadLatency() : SimNetwork::FailureLatency());
  Action answer = [done = std::move(done), response = std::move(response)] { done(response); };
  // An offline request never gets here, as its fill was replaced by a Failure. The scene id
  // captured is the one active at the request, not the one active when the latency has passed.
  if (fill.kind == Fill::Kind::Late) {
    schedule_.After(latency, [this, sceneId, gone = std::move(gone), answer = std::move(answer)]() mutable {
      AnswerLate(sceneId, 0.0, std::move(gone), std::move(answer));
    });
    return fill.kind;
  }
  AnswerAfter(latency, std::move(answer));
  return fill.kind;
}

// Polls by scheduling itself again every 0.1 s until the scene differs, `gone` holds or the limit
// is reached. The wait is counted from the end of the fill's latency: with a latency of 2 s the
// first check comes at about 2 s and the last at about 62 s. With no engine running, the scene
// counts as changed and the answer goes out at once.
void SimAdNetworkSdk::AnswerLate(int sceneId, double waited, std::function<bool()> gone, Action answer) {
  constexpr double kPollSeconds = 0.1;
  const Engine* engine = Engine::Current();
  const bool sceneChanged = !engine || engine->ActiveSceneId() != sceneId;
  if (sceneChanged || (gone && gone()) || waited >= kLateAnswerLimitSeconds) {
    DeliverAnswer(std::move(answer));
    return;
  }
  // `gone` and the answer move from one poll to the next, so a single pending entry owns them at a
  // time.
  schedule_.After(kPollSeconds, [this, sceneId, waited, gone = std::move(gone), answer = std::move(answer)]() mutable {
    AnswerLate(sceneId, waited + kPollSeconds, std::move(gone), std::move(answer));
  });
}

SimAdNetworkSdk::Fill::Kind SimAdNetworkSdk::RequestForView(std::string_view adUnitId, const AdRequest& request,
                                                            ResponseCallback done, std::function<bool()> gone) {
  return Request(AdFormat::Banner, std::string(adUnitId), request, std::nullopt, std::move(done), std::move(gone));
}

void SimAdNetworkSdk::SetBannerRefreshSeconds(double seconds) {
  std::lock_guard lock(mutex_);
  // Negative values and NaN fail the comparison and become 0, which means no refresh.
  bannerRefreshSeconds_ = seconds > 0.0 ? seconds : 0.0;
}

double SimAdNetworkSdk::BannerRefreshSeconds() const {
  std::lock_guard lock(mutex_);
  return bannerRefreshSeconds_;
}

void SimAdNetworkSdk::LoadFullScreenAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                                       FullScreenAdCallback done) {
  // A wrong format ends here: nothing is recorded and `done` is not called, so the caller must not
  // wait for an answer.
  if (!FullScreen(format)) {
    Log::Error(std::string("SimAdNetworkSdk: ") + AdFormatName(format) +
               " is not a full-screen format; nothing loaded");
    return;
  }
  // `done` gets either an ad or an error, never both. The ad object is created when the answer is
  // delivered, on whichever thread that is, and keeps a reference to this sim, which must
  // therefore outlive the call.
  Request(format, std::string(adUnitId), request, std::nullopt, [this, done = std::move(done)](const AdResponse& r) {
    if (!done) return;
    if (!r.Filled()) {
      done(nullptr, r.error);
      return;
    }
    done(std::make_shared<SimFullScreenAd>(*this, r), std::nullopt);
  });
}

std::shared_ptr<BannerView> SimAdNetworkSdk::CreateBannerView(std::string_view adUnitId, const AdSize& size,
                                                              AdPosition position) {
  std::lock_guard lock(mutex_);
  // The view is built while mutex_ is held, so its constructor must not call a method here that
  // locks. Drawing the serial and appending under the same lock keeps bannerViews_ in serial
  // order.
  auto view = std::make_shared<SimBannerView>(*this, std::string(adUnitId), size, position, nextViewSerial_++);
  // This shared pointer keeps the view alive after the game lets go of its own, so BannerViews can
  // still report it until Reset.
  bannerViews_.push_back(view);
  return view;
}

AdSize SimAdNetworkSdk::AnchoredAdaptiveBannerSize(int width) const {
  int resolved = width;
  if (width == AdSize::kFullWidth) {
    std::lock_guard lock(mutex_);
    resolved = screenWidth_;
  }
  // Adaptive banners grow with the width, within the network's 50 to 90 band.
  const int height = std::clamp(resolved * 15 / 100, 50, 90);
  return {AdSize::Kind::AnchoredAdaptive, resolved, height};
}

void SimAdNetworkSdk::LoadNativeOverlayAd(std::string_view adUnitId, const AdRequest& request,
                                          const NativeAdOptions& options, NativeAdCallback done) {
  Request(AdFormat::Native, std::string(adUnitId), request, options,
          [this, done = std::move(done)](const AdResponse& r) {
            if (!done) return;
            if (!r.Filled()) {
              done(nullptr, r.error);
              return;
            }
            auto ad = std::make_shared<SimNativeOverlayAd>(*this, r);
            {
              // Listed before the game receives it, so a handler that calls NativeAds already
              // finds the new ad. The lock ends before `done` runs, since the handler may call
              // back into the sim.
              std::lock_guard lock(mutex_);
              nativeAds_.push_back(ad);
            }
            done(std::move(ad), std::nullopt);
          });
}

std::optional<SimAdNetworkSdk::Mode> SimAdNetworkSdk::ParseMode(std::string_view name) {
  for (const auto& [text, mode] : kModeNames) {
    // The match is exact and case-sensitive; anything else gives no value.
    if (name == text) return mode;
  }
  return std::nullopt;
}

std::optional<AdFormat> SimAdNetworkSdk::ParseFormat(std::string_view name) {
  for (const auto& [text, format] : kFormatNames) {
    if (name == text) return format;
  }
  return std::nullopt;
}

const char* SimAdNetworkSdk::FormatName(AdFormat format) {
  for (const auto& [text, f] : kFormatNames) {
    if (f == format) return text;
  }
  return "unknown";
}

void SimAdNetworkSdk::SetAdapters(std::vector<AdapterStatus> adapters) {
  std::lock_guard lock(mutex_);
  adapters_ = std::move(adapters);
}

void SimAdNetworkSdk::SetInitializationLatency(double seconds) {
  std::lock_guard lock(mutex_);
  initializationLatency_ = seconds > 0.0 ? seconds : 0.0;
}

void SimAdNetworkSdk::SetInitializationCompletes(bool completes) {
  std::lock_guard lock(mutex_);
  initializationCompletes_ = completes;
}

void SimAdNetworkSdk::SetDefaultFill(Fill fill) {
  std::lock_guard lock(mutex_);
  defaultFill_ = std::move(fill);
}

void SimAdNetworkSdk::SetFill(AdFormat format, Fill fill) {
  std::lock_guard lock(mutex_);
  formatFills_[format] = std::move(fill);
}

void SimAdNetworkSdk::SetFill(std::string_view adUnitId, Fill fill) {
  std::lock_guard lock(mutex_);
  unitFills_[std::string(adUnitId)] = std::move(fill);
}

void SimAdNetworkSdk::ScriptFills(std::string_view adUnitId, std::vector<Fill> answers) {
  std::lock_guard lock(mutex_);
  std::deque<Fill>& script = scriptedFills_[std::string(adUnitId)];
  // Appends to the answers still waiting for this unit rather than replacing them.
  for (Fill& fill : answers) script.push_back(std::move(fill));
}

// Replaces the format's whole show plan, so a reward or paid value set earlier through SetShowPlan
// returns to its default. FailShow and CloseEarly keep a served fill, because the ad must load
// before its show can go wrong. Rules and scripts for a single unit still take precedence over the
// fill set here.
void SimAdNetworkSdk::SetMode(AdFormat format, Mode mode, double latencySeconds) {
  ShowPlan plan;
  if (mode == Mode::FailShow) plan.outcome = ShowOutcome::FailToShow;
  if (mode == Mode::CloseEarly) plan.outcome = ShowOutcome::CloseEarly;
  Fill fill = Fill::Served(latencySeconds);
  if (mode == Mode::NoFill) fill = Fill::NoFill(latencySeconds);
  if (mode == Mode::Late) fill = Fill::Late(latencySeconds);
  std::lock_guard lock(mutex_);
  formatFills_[format] = fill;
  showPlans_[format] = plan;
}

void SimAdNetworkSdk::SetShowPlan(AdFormat format, ShowPlan plan) {
  std::lock_guard lock(mutex_);
  showPlans_[format] = std::move(plan);
}

void SimAdNetworkSdk::SetHoldShows(bool hold) {
  std::lock_guard lock(mutex_);
  holdShows_ = hold;
}

bool SimAdNetworkSdk::HoldShows() const {
  std::lock_guard lock(mutex_);
  return holdShows_;
}

// Only a weak reference is kept, so holding a show does not extend the ad's life. A newer held
// show replaces the older one.
void SimAdNetworkSdk::Hold(std::shared_ptr<SimFullScreenAd> ad, HeldShow show) {
  std::lock_guard lock(mutex_);
  heldAd_ = std::move(ad);
  heldShow_ = std::move(show);
}

std::optional<SimAdNetworkSdk::HeldShow> SimAdNetworkSdk::ShownAd() const {
  std::shared_ptr<SimFullScreenAd> ad;
  {
    std::lock_guard lock(mutex_);
    // The lock is dropped before the ad is asked for its state, so mutex_ is not held while code
    // of the ad object runs. It is taken again to copy heldShow_.
    ad = heldAd_.lock();
    if (!ad) return std::nullopt;
  }
  if (!ad->Held()) return std::nullopt;
  std::lock_guard lock(mutex_);
  return heldShow_;
}

bool SimAdNetworkSdk::CloseShown() {
  std::shared_ptr<SimFullScreenAd> ad;
  {
    std::lock_guard lock(mutex_);
    ad = heldAd_.lock();
    // Clearing the reference under the lock means that of two close calls only one gets the ad;
    // the other finds none and returns false.
    heldAd_.reset();
  }
  return ad && ad->Release(false);
}

bool SimAdNetworkSdk::CloseShownEarly() {
  std::shared_ptr<SimFullScreenAd> ad;
  {
    std::lock_guard lock(mutex_);
    ad = heldAd_.lock();
    heldAd_.reset();
  }
  return ad && ad->Release(true);
}

SimAdNetworkSdk::ShowPlan SimAdNetworkSdk::ShowPlanFor(AdFormat format) const {
  std::lock_guard lock(mutex_);
  const auto plan = showPlans_.find(format);
  // A format without a plan plays the default: complete, with the reward and then the close.
  return plan != showPlans_.end() ? plan->second : ShowPlan{};
}

void SimAdNetworkSdk::SetScreenWidth(int width) {
  std::lock_guard lock(mutex_);
  // Keeps the width at 1 or more, so a full-width banner never resolves to zero or a negative
  // width.
  screenWidth_ = width > 0 ? width : 1;
}

// Chooses the thread. With the option on, the answer runs in place on the calling thread, which is
// the one that runs the schedule for answers sent through AnswerAfter.
void SimAdNetworkSdk::DeliverAnswer(Action answer) {
  if (!answer) return;
  // An answer raised from an answer already on the SDK's thread stays there.
  if (RaiseAdEventsOnMainThread() || worker_.OnWorkerThread()) {
    answer();
    return;
  }
  // Off the main thread, while the game's frame goes on. What the answer hands
  // to the main-thread executor runs at the start of the next frame, once the
  // SDK's thread is done: in the order it was handed over, so a seeded run replays.
  worker_.Post(std::move(answer));
  schedule_.After(0.0, [this] { Settle(); });
}

void SimAdNetworkSdk::Settle() {
  worker_.Drain();
  std::vector<Action> handed;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and run after it: an action may call into the sim again, and
    // anything handed over meanwhile lands in the emptied list for a later Settle.
    handed.swap(handedToMainThread_);
  }
  for (const Action& action : handed) RunAction(action);
}

void SimAdNetworkSdk::AnswerAfter(double seconds, Action answer) {
  if (!answer) return;
  schedule_.After(seconds, [this, answer = std::move(answer)]() mutable { DeliverAnswer(std::move(answer)); });
}

int SimAdNetworkSdk::InitializeCalls() const {
  std::lock_guard lock(mutex_);
  return initializeCalls_;
}

int SimAdNetworkSdk::ExecutorPosts() const {
  std::lock_guard lock(mutex_);
  return executorPosts_;
}

std::vector<SimAdNetworkSdk::RequestRecord> SimAdNetworkSdk::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Lets an observer read only what is new: with 5 records and `first` 3 it returns those at 3 and
// 4. An index at or past the end, as after a Reset emptied the list, gives an empty result instead
// of an invalid range.
std::vector<SimAdNetworkSdk::RequestRecord> SimAdNetworkSdk::RequestsSince(size_t first) const {
  std::lock_guard lock(mutex_);
  if (first >= requests_.size()) return {};
  return {requests_.begin() + static_cast<std::ptrdiff_t>(first), requests_.end()};
}

std::vector<SimAdNetworkSdk::ShowRecord> SimAdNetworkSdk::ShowsSince(size_t first) const {
  std::lock_guard lock(mutex_);
  if (first >= shows_.size()) return {};
  return {shows_.begin() + static_cast<std::ptrdiff_t>(first), shows_.end()};
}

std::vector<SimAdNetworkSdk::RequestRecord> SimAdNetworkSdk::RequestsFor(std::string_view adUnitId) const {
  std::lock_guard lock(mutex_);
  std::vector<RequestRecord> found;
  for (const RequestRecord& record : requests_) {
    if (record.adUnitId == adUnitId) found.push_back(record);
  }
  return found;
}

std::vector<SimAdNetworkSdk::ShowRecord> SimAdNetworkSdk::Shows() const {
  std::lock_guard lock(mutex_);
  return shows_;
}

std::vector<SimAdNetworkSdk::ShowRecord> SimAdNetworkSdk::ShowsFor(std::string_view adUnitId) const {
  std::lock_guard lock(mutex_);
  std::vector<ShowRecord> found;
  for (const ShowRecord& record : shows_) {
    if (record.adUnitId == adUnitId) found.push_back(record);
  }
  return found;
}

std::vector<SimAdNetworkSdk::BannerViewRecord> SimAdNetworkSdk::BannerViews() const {
  std::vector<std::shared_ptr<SimBannerView>> views;
  {
    std::lock_guard lock(mutex_);
    // Copies the pointers only; each view is then asked for its record without mutex_, and the
    // copies keep the views alive even if Reset runs meanwhile.
    views = bannerViews_;
  }
  std::vector<BannerViewRecord> records;
  for (const auto& view : views) records.push_back(view->Record());
  return records;
}

std::vector<SimAdNetworkSdk::NativeAdRecord> SimAdNetworkSdk::NativeAds() const {
  std::vector<std::shared_ptr<SimNativeOverlayAd>> ads;
  {
    std::lock_guard lock(mutex_);
    ads = nativeAds_;
  }
  std::vector<NativeAdRecord> records;
  for (const auto& ad : ads) records.push_back(ad->Record());
  return records;
}

// Engine time and frame are read before locking; without an engine both stay 0. The version is
// raised after the record is added, so an observer that sees the new count finds the record.
void SimAdNetworkSdk::RecordShow(AdFormat format, const std::string& adUnitId, uint64_t adSerial) {
  ShowRecord record{format, adUnitId, adSerial, 0.0, 0};
  if (const Engine* engine = Engine::Current()) {
    record.realTime = engine->clock().RealTime();
    record.frame = engine->clock().FrameCount();
  }
  std::lock_guard lock(mutex_);
  shows_.push_back(std::move(record));
  NoteRecordChange();
}

void SimAdNetworkSdk::Reset() {
  NoteRecordChange();
  // The order matters. Releasing lets Drain wait, draining lets running answers finish, and only
  // then is the schedule cleared, which also removes whatever those answers scheduled.
  worker_.Release();
  worker_.Drain();
  schedule_.Reset();
  // The old views and ads go after the lock: their handlers belong to the game.
  std::vector<std::shared_ptr<SimBannerView>> oldViews;
  std::vector<std::shared_ptr<SimNativeOverlayAd>> oldNativeAds;
  std::lock_guard lock(mutex_);
  oldViews.swap(bannerViews_);
  oldNativeAds.swap(nativeAds_);
  mainThreadEvents_ = false;
  adapters_ = DefaultAdapters();
  initializationLatency_ = 0.0;
  initializationCompletes_ = true;
  initializeCalls_ = 0;
  executorPosts_ = 0;
  handedToMainThread_.clear();
  defaultFill_ = Fill::Served();
  formatFills_.clear();
  unitFills_.clear();
  scriptedFills_.clear();
  requests_.clear();
  nextSerial_ = 1;
  showPlans_.clear();
  screenWidth_ = 800;
  bannerRefreshSeconds_ = kDefaultBannerRefreshSeconds;
  shows_.clear();
  holdShows_ = false;
  // heldShow_ may keep its old content, because ShownAd reads it only after finding a live ad.
  heldAd_.reset();
  nextViewSerial_ = 1;
}

// Call with mutex_ held, as it may take an answer off a script. With a script of Failure and
// Served, the first request fails, the second is served, and the third falls through to the unit's
// rule, the format's rule or the default.
SimAdNetworkSdk::Fill SimAdNetworkSdk::NextFill(AdFormat format, const std::string& adUnitId) {
  if (auto script = scriptedFills_.find(adUnitId); script != scriptedFills_.end() && !script->second.empty()) {
    Fill fill = std::move(script->second.front());
    script->second.pop_front();
    return fill;
  }
  if (auto unit = unitFills_.find(adUnitId); unit != unitFills_.end()) return unit->second;
  if (auto rule = formatFills_.find(format); rule != formatFills_.end()) return rule->second;
  return defaultFill_;
}

AdResponse SimAdNetworkSdk::BuildResponse(AdFormat format, const std::string& adUnitId, const Fill& fill) {
  AdResponse response;
  response.format = format;
  response.adUnitId = adUnitId;
  if (fill.kind != Fill::Kind::Served && fill.kind != Fill::Kind::Late) {
    response.error = fill.error;
    return response;
  }
  // Call with mutex_ held. Only filled responses use up a serial, so a served, an unfilled and
  // another served request get serials 1, none and 2, the last with the id "sim-response-2".
  response.adSerial = nextSerial_++;
  ResponseInfo info;
  info.responseId = "sim-response-" + std::to_string(response.adSerial);
  info.loadedAdapterResponseInfo = AdapterResponseInfo{fill.adSourceName, "sim-source", fill.adSourceName + " instance",
                                                       "sim-instance-" + std::to_string(response.adSerial)};
  response.responseInfo = std::move(info);
  return response;
}

}  // namespace stunt
