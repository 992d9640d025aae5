/*
 * Plays seeded sessions of the real game one after another in this process and stops at the first
 * broken rule. RunSoak builds one SoakSession per seed, whose Run loop boots the game when it is
 * down, lets the random player act, advances one frame, notes what reached the save file and then
 * runs the checks. A breach travels back as a false return, with its details left in the shared
 * SoakReport. Choices come from one random stream per session, so the order of the draws is part
 * of what makes a seed replayable.
 */
#include "app/soak.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "ad_policy/all_ads_controller.h"
#include "ads/ad_manager.h"
#include "analytics/firebase_manager.h"
#include "app/command_line.h"
#include "app/game_host.h"
#include "app/interval_watch.h"
#include "app/program_options.h"
#include "app/transcript.h"
#include "game/autopilot.h"
#include "platform/device/pref_ring.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_service_sdk.h"
#include "platform/ui/button.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

// Inclusive: progress of 48 passes, 49 is a breach.
constexpr int kProgressCap = 48;
constexpr long kMemoryGrowthLimitKb = 10 * 1024;
// AddressSanitizer keeps freed memory in quarantine, so resident memory grows
// under it whatever the game does: the memory check means nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

// The second field of statm counts resident pages, so it is scaled by the page size: with
// 4096-byte pages, 2500 pages give 2500 * 4 = 10000 KB. Returns 0 when the file cannot be read.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Weighted choice using a single draw. The result refers into the caller's initializer list, which
// dies at the end of the calling statement, so callers must copy or use it within that statement.
template <class T>
const T& Pick(Random& rng, std::initializer_list<std::pair<T, int>> weighted) {
  int total = 0;
  for (const auto& [value, weight] : weighted) total += weight;
  // With weights 55, 35 and 10, a roll of 60 passes the first entry, leaves 5, and lands in the
  // second since 5 < 35. Weights need not add up to 100.
  int roll = rng.Range(0, total);
  for (const auto& item : weighted) {
    if (roll < item.second) return item.first;
    roll -= item.second;
  }
  return weighted.begin()->first;
}

// The values a player would miss most, compared member by member across a kill and its relaunch.
struct Snapshot {
  int coins = 0;
  int progress[2] = {0, 0};
  bool operator==(const Snapshot&) const = default;
};

// Reads the installed store rather than the file, so it includes changes of a frame that is not
// committed yet.
Snapshot ReadStore() {
  return {PrefStore::GetInt(PrefKeys::TotalEarning),
          {PrefStore::GetInt(PrefKeys::LevelsCompleted), PrefStore::GetInt(PrefKeys::LevelsCompleted2)}};
}

using SavedValues = std::map<std::string, PrefValue>;

// The first key where two sets of saved values differ, "" when they are the same.
std::string FirstDifference(const SavedValues& expected, const SavedValues& found) {
  for (const auto& [key, value] : expected) {
    const auto it = found.find(key);
    if (it == found.end()) return "\"" + key + "\" is missing";
    if (!SameValue(value, it->second)) return "\"" + key + "\" differs";
  }
  // The first pass has compared the shared keys, so only keys that should not exist are left to
  // find.
  for (const auto& [key, value] : found) {
    if (!expected.count(key)) return "\"" + key + "\" was never committed";
  }
  return "";
}

std::string Describe(const Snapshot& s) {
  return "coins " + std::to_string(s.coins) + ", progress " + std::to_string(s.progress[0]) + "/" +
         std::to_string(s.progress[1]);
}

// One seeded session: its faults, its random player and its checks.
class SoakSession {
 public:
  // Fixes what holds for the whole session: network, consent answer and three faults of one chance
  // in ten each. These draws come first from the stream, so adding, removing or reordering one
  // changes every later choice of the same seed. The save folder is emptied so that nothing left
  // by an earlier run reaches the first boot.
  SoakSession(const SoakOptions& options, int index, uint64_t seed, SoakReport& report)
      : options_(options), index_(index), seed_(seed), rng_(seed), report_(report), transcript_(true, "") {
    program_.saveFolder = options.saveRoot + "/session-" + std::to_string(index);
    program_.saveGiven = true;
    program_.seed = seed;
    program_.quiet = true;
    program_.network = Pick<std::string>(rng_, {{"online", 55}, {"flaky", 35}, {"offline", 10}});
    program_.consent =
        Pick<std::string>(rng_, {{"notrequired", 40}, {"required", 30}, {"error", 12}, {"denied", 10}, {"silent", 8}});
    allAdsOff_ = rng_.Value01() < 0.1;
    analyticsDown_ = rng_.Value01() < 0.1;
    probesFail_ = rng_.Value01() < 0.1;
    std::error_code ec;
    PrefRing::RemoveLogsUnder(program_.saveFolder);  // the frame logs of its saves go too
    std::filesystem::remove_all(program_.saveFolder, ec);
  }

  // The game goes first, while the transcript and the save folder it uses still exist. The ignored
  // second rewards are then counted from the logged warnings, so the count depends on the text
  // matching the controller's constant exactly.
  ~SoakSession() {
    host_.reset();
    for (const std::string& text : transcript_.LogTexts()) {
      if (text == AllAdsController::kSecondRewardWarning) ++report_.rewardsIgnored;
    }
    std::error_code ec;
    PrefRing::RemoveLogsUnder(program_.saveFolder);  // the frame logs of its saves go too
    std::filesystem::remove_all(program_.saveFolder, ec);
  }

  // False at the first breach (recorded in the report).
  bool Run() {
    if (!Boot()) return false;
    // Counts turns of the loop, not frames of one launch: 5 minutes is 300 s divided by the frame
    // step, shared by all launches of the session. A turn that ends in a kill or shutdown is used
    // up without a frame.
    const uint64_t frames = static_cast<uint64_t>(options_.minutes * 60.0 / GameHost::kFrameStep);
    for (uint64_t frame = 0; frame < frames; ++frame) {
      if (!host_->Running() && !Boot()) return false;
      if (!Act()) return false;
      if (!host_->Running()) continue;  // killed or quit: relaunched on the next turn
      host_->Frame();
      ++report_.frames;
      // Must come between the frame and the next Act: a kill there compares the file with this
      // copy. It also precedes Observe, which may shut the game down.
      NoteCommitted();
      if (!Observe()) return false;
    }
    host_->Shutdown(true);
    return true;
  }

 private:
  // Hashes the session seed with the boot number, so each relaunch has its own gap and a replay
  // gets the same one. Unsigned wrap-around is part of the mixing. The result runs from 60 s to
  // 86459 s in the short case, and up to 46656059 s (540 days and a minute) in the long one.
  std::int64_t RelaunchGap() const {
    std::uint64_t z = seed_ * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(boots_) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 31)) * 0x94d049bb133111ebULL;
    z ^= z >> 29;
    // Three relaunches in four come within the day.
    const std::uint64_t most = (z >> 60) % 4 != 0 ? 86400ULL : 540ULL * 86400ULL;
    return 60 + static_cast<std::int64_t>(z % most);
  }

  // Starts the first launch or a relaunch on the same save folder, then resets whatever is counted
  // per launch. Progress highs and the random stream carry on across launches.
  bool Boot() {
    ++boots_;
    // A relaunch comes some time after the last launch ended (minutes to a
    // year and a half, so stored consent answers expire now and then); the gap
    // is drawn from the seed apart from the player's stream.
    std::optional<std::int64_t> date;
    // Read before host_ is replaced, because the old game's calendar is the only source of the
    // date. The first launch has no host and keeps its default date.
    if (host_) date = host_->calendar().UtcSeconds() + RelaunchGap();
    host_ = std::make_unique<GameHost>(program_, transcript_);
    // Set before the game boots, so that its startup code already sees the later date.
    if (date) host_->calendar().SetUtcSeconds(*date);
    std::string error;
    if (!host_->Boot(&error)) return Breach("the game did not start: " + error);
    // Each launch starts the simulated SDKs afresh, so the faults have to be set again; the ad
    // ones are also drawn anew.
    ApplyFaults();
    eventsSeen_ = 0;
    showsSeen_ = 0;
    interval_.Reset();
    appOpenHooked_ = false;
    // A baseline rather than zero: only quit requests made after this point count as the player
    // quitting.
    quitsSeen_ = host_->device().QuitRequests();
    backgroundUntil_ = -1.0;
    // What the store loaded is what was committed; the first scene's writes are not yet.
    std::string reason;
    // The player may kill the game before its first frame, so the comparison copy must be ready
    // now. A save that cannot be read counts as empty.
    committed_.clear();
    if (!PrefStore::ReadFile(SavePath(), &committed_, &reason)) committed_.clear();
    // A change count the store will not have, so the next frame with its changes kept is copied
    // whatever its count.
    committedAt_ = ~0ULL;
    // Kill has already compared the file itself; this checks that the relaunched game also loads
    // the same coins and progress from it.
    if (afterKill_) {
      const Snapshot now = ReadStore();
      if (!(now == *afterKill_)) {
        return Breach("after a kill the save holds " + Describe(now) + " instead of " + Describe(*afterKill_));
      }
      afterKill_.reset();
    }
    return true;
  }

  // Runs once per launch, so the report's fault count adds up over launches. Ad modes and show
  // plans are drawn here; the three session-wide faults were drawn in the constructor and are only
  // applied again.
  void ApplyFaults() {
    SimAdNetworkSdk& ads = SimAdNetworkSdk::Default();
    for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                  AdFormat::AppOpen, AdFormat::Banner, AdFormat::Native}) {
      const auto mode = Pick<SimAdNetworkSdk::Mode>(rng_, {{SimAdNetworkSdk::Mode::Fill, 60},
                                                           {SimAdNetworkSdk::Mode::NoFill, 20},
                                                           {SimAdNetworkSdk::Mode::FailShow, 10},
                                                           {SimAdNetworkSdk::Mode::CloseEarly, 10}});
      ads.SetMode(format, mode, rng_.Range(0.0f, 3.0f));
      if (mode != SimAdNetworkSdk::Mode::Fill) ++report_.faults;
    }
    // Networks that report the reward twice, or after the close.
    using Outcome = SimAdNetworkSdk::ShowOutcome;
    for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
      const auto plan = Pick<Outcome>(rng_, {{Outcome::Complete, 60},
                                             {Outcome::RewardTwice, 12},
                                             {Outcome::DeliveredTwice, 14},
                                             {Outcome::CloseThenReward, 14}});
      // Complete is the ordinary outcome, so no plan is set and no fault counted; 40 draws in 100
      // give one of the others.
      if (plan == Outcome::Complete) continue;
      ads.SetShowPlan(format, {.outcome = plan});
      ++report_.faults;
    }
    // A network that never answers one format's requests.
    if (rng_.Value01() < 0.1) {
      ads.SetFill(Pick<AdFormat>(rng_, {{AdFormat::Interstitial, 1}, {AdFormat::Rewarded, 1}, {AdFormat::AppOpen, 1}}),
                  SimAdNetworkSdk::Fill::Never());
      ++report_.faults;
    }
    // Not counted as a fault: it is a setting the game has to obey, and ObserveAds checks that it
    // does.
    if (allAdsOff_) SimServiceSdk::Default().remoteConfig().SetServerValue("AllAds", "false");
    if (analyticsDown_) {
      SimServiceSdk::Default().core().SetDependencyStatus(DependencyStatus::UnavailableMissing);
      ++report_.faults;
    }
    if (probesFail_) {
      host_->SetProbesAnswer(false);  // the web probes and the SDKs' calls both fail
      ++report_.faults;
    }
  }

  // --- The random player -------------------------------------------------------------

  // False at a breach.
  bool Act() {
    Engine& engine = host_->engine();
    const uint64_t frame = engine.clock().FrameCount();
    // Away time is real time: the game's frames (and its frame count) stop
    // while the app is in the background.
    if (backgroundUntil_ >= 0.0) {
      // Run goes on calling Frame during the absence, which is how real time reaches the return
      // moment.
      if (engine.clock().RealTime() < backgroundUntil_) return true;
      host_->SetBackground(false);
      backgroundUntil_ = -1.0;
    }
    if (frame < nextAction_) return true;
    nextAction_ = frame + static_cast<uint64_t>(rng_.Range(20, 150));
    // One roll picks among the rare moves: below 0.004 a kill, up to 0.008 an orderly shutdown, up
    // to 0.03 a switch to the background. A roll of 0.006 shuts down; the other 97 in 100 steer or
    // press.
    const double roll = rng_.Value01();
    if (roll < 0.004) {
      return Kill();
    } else if (roll < 0.008) {
      ++report_.restarts;
      host_->Shutdown(true);
    } else if (roll < 0.03) {
      ++report_.backgrounds;
      host_->SetBackground(true);
      // An absence lasts between 30 and 1200 frame steps, measured in real time.
      backgroundUntil_ = engine.clock().RealTime() + rng_.Range(30, 1200) * GameHost::kFrameStep;
    } else if (!Steer()) {
      Press();
    }
    return true;
  }

  std::string SavePath() const { return program_.saveFolder + "/" + PrefStore::kFileName; }

  // A kill at a random moment of a frame: the player's press and a value of
  // the unfinished frame are made, and the process dies before its commit.
  // Exactly the last committed frame must be on disk.
  bool Kill() {
    ++report_.kills;
    // Taken before the press, which may already change coins or progress in memory.
    afterKill_ = ReadStore();
    Press();
    // This key is written only here and never committed, so finding it on disk makes
    // FirstDifference report it. It also guarantees an unfinished change when the press made none.
    PrefStore::SetInt("soak_unfinished_frame", report_.kills);
    // False ends the game without the orderly shutdown used elsewhere.
    host_->Shutdown(false);
    SavedValues onDisk;
    std::string reason;
    if (!PrefStore::ReadFile(SavePath(), &onDisk, &reason))
      return Breach("after a kill the save cannot be read: " + reason);
    const std::string difference = FirstDifference(committed_, onDisk);
    if (!difference.empty()) return Breach("after a kill the save is not the last committed frame: " + difference);
    return true;
  }

  // After each frame whose changes all reached the file (committed, or held
  // aside beside it), remembers what is on disk.
  void NoteCommitted() {
    const PrefStore& store = PrefStore::Installed();
    if (!store.ChangesKept() || store.ChangeCount() == committedAt_) return;
    committedAt_ = store.ChangeCount();
    committed_ = store.Values();
  }

  // Drives or crashes a vehicle that nobody steers yet.
  bool Steer() {
    Autopilot* pilot = Autopilot::Live();
    if (!pilot || pilot->goal != Autopilot::Goal::None || rng_.Value01() < 0.2) return false;
    if (rng_.Value01() < 0.8) {
      ++report_.drives;
      pilot->drive();
    } else {
      ++report_.crashes;
      pilot->crash();
    }
    return true;
  }

  // A press on one of the buttons a player could press now.
  void Press() {
    std::vector<Button*> buttons;
    for (const auto& object : host_->engine().Objects()) {
      if (!object->activeInHierarchy()) continue;
      if (Button* button = object->GetComponent<Button>(); button && button->IsClickable()) buttons.push_back(button);
    }
    if (buttons.empty()) return;
    ++report_.presses;
    buttons[static_cast<size_t>(rng_.Range(0, static_cast<int>(buttons.size())))]->Click();
  }

  // --- The checks -------------------------------------------------------------------

  bool Observe() {
    if (!host_->Running()) return true;
    if (host_->device().QuitRequests() != quitsSeen_) {
      // The player quit from the game's own exit popup: relaunch.
      ++report_.restarts;
      host_->Shutdown(true);
      return true;
    }
    const Snapshot now = ReadStore();
    if (now.coins < 0) return Breach("coins went negative: " + std::to_string(now.coins));
    for (int mode = 0; mode < 2; ++mode) {
      if (now.progress[mode] < 0 || now.progress[mode] > kProgressCap) {
        return Breach("progress of mode " + std::to_string(mode) + " is " + std::to_string(now.progress[mode]));
      }
      // The highs are kept across launches, so progress lost in a relaunch is caught as well as a
      // drop during play. An equal value passes.
      if (now.progress[mode] < highestProgress_[mode]) {
        return Breach("progress of mode " + std::to_string(mode) + " went down from " +
                      std::to_string(highestProgress_[mode]) + " to " + std::to_string(now.progress[mode]));
      }
      highestProgress_[mode] = now.progress[mode];
    }
    HookAppOpenCloses();
    return ObserveAds() && ObserveEvents();
  }

  // Tried after each frame until the ad manager exists, then done once per launch; a second
  // listener would report each close twice. It feeds the interval check with closes of app-open
  // ads.
  void HookAppOpenCloses() {
    AdManager* manager = AdManager::Main;
    if (appOpenHooked_ || !manager) return;
    appOpenHooked_ = true;
    manager->AppOpenAdEvents().OnAdClose().AddListener([this] { interval_.OnAppOpenClosed(GameTime()); });
  }

  bool ObserveAds() {
    const SimAdNetworkSdk& ads = SimAdNetworkSdk::Default();
    for (const auto& show : ads.ShowsSince(showsSeen_)) {
      // Advanced for each show, so the next call starts after the last one seen, even if this one
      // ends in a breach.
      ++showsSeen_;
      const bool interstitial = show.format == AdFormat::Interstitial;
      const bool rewarded = show.format == AdFormat::Rewarded || show.format == AdFormat::RewardedInterstitial;
      report_.interstitials += interstitial ? 1 : 0;
      report_.rewardedVideos += rewarded ? 1 : 0;
      const FirebaseManager* remote = FirebaseManager::Main;
      // Shows before the remote values are loaded are let through: the game cannot yet know that
      // ads are off. App-open, banner and native ads are not held to this rule.
      if (allAdsOff_ && remote && remote->dataLoaded && (interstitial || rewarded)) {
        return Breach(std::string("a ") + SimAdNetworkSdk::FormatName(show.format) +
                      " ad was shown with \"AllAds\" off");
      }
    }
    return true;
  }

  // Passes only the events new since the last call, in one batch with the current game time. The
  // interval watch returns a gap when an interstitial request came too early, and nothing
  // otherwise.
  bool ObserveEvents() {
    const SimAnalyticsSdk& analytics = SimServiceSdk::Default().analytics();
    if (analytics.EventCount() == eventsSeen_) return true;
    const std::vector<std::string> names = analytics.EventNamesSince(eventsSeen_);
    eventsSeen_ += names.size();
    if (const auto gap = interval_.OnFrameEvents(names, GameTime())) {
      return Breach("an interstitial was asked for " + std::to_string(*gap) +
                    " s after the last full-screen ad closed");
    }
    return true;
  }

  double GameTime() const { return host_->engine().clock().GameTime(); }

  // Always returns false, so a check can record and stop in one statement. Frame and game time are
  // those of the current launch; they stay 0 when the game is not running, as after a kill.
  bool Breach(const std::string& what) {
    SoakReport::Breach breach;
    breach.sessionSeed = seed_;
    breach.session = index_;
    breach.boot = boots_;
    if (host_ && host_->Running()) {
      breach.frame = host_->engine().clock().FrameCount();
      breach.gameTime = GameTime();
    }
    breach.what = what;
    report_.breach = breach;
    return false;
  }

  // Held by reference, like the report: both belong to the caller and must outlive the session.
  const SoakOptions& options_;
  const int index_;
  const uint64_t seed_;
  // Shared by the faults and the player, so a draw added anywhere shifts all that follow it.
  Random rng_;
  SoakReport& report_;
  // Declared before host_, which is given a reference to it, so it is built earlier and destroyed
  // later.
  Transcript transcript_;
  ProgramOptions program_;
  std::unique_ptr<GameHost> host_;
  bool allAdsOff_ = false;
  bool analyticsDown_ = false;
  bool probesFail_ = false;
  int boots_ = 0;
  uint64_t nextAction_ = 0;
  double backgroundUntil_ = -1.0;  // real time of the return; -1: in the foreground
  int quitsSeen_ = 0;
  size_t eventsSeen_ = 0;
  size_t showsSeen_ = 0;
  bool appOpenHooked_ = false;
  IntervalWatch interval_;
  std::optional<Snapshot> afterKill_;
  SavedValues committed_;         // what the file holds after the last committed frame
  uint64_t committedAt_ = ~0ULL;  // the store's change count when committed_ was taken
  int highestProgress_[2] = {0, 0};
};

}  // namespace

// The callbacks write into this object, so it must stay alive and in place until the command line
// is parsed. The default folder is set first because the help text quotes it. The upper bound on
// sessions keeps the cast to int within range.
void SoakOptions::AddFlags(command_line::Command& command) {
  saveRoot = ProgramOptions::DefaultSaveFolder() + "/soak";
  command.WholeNumber(
      "--sessions", "N", 1, INT32_MAX, [this](uint64_t value) { sessions = static_cast<int>(value); },
      "sessions to play (default 20)");
  command.WholeNumber(
      "--seed", "S", 0, UINT64_MAX, [this](uint64_t value) { seed = value; },
      "the first session's seed; session i plays seed S + i (default 1)");
  command.Number("--minutes", "M", "minutes", 0.01, 1440.0, &minutes,
                 "game time per session, kills and relaunches included (default 5)");
  command.Text("--save", "DIR", &saveRoot, "the folder of the sessions' saves (default " + saveRoot + ")");
  command.Switch("--verbose", &verbose, "one line per session");
}

// The counts go through a fixed buffer that cuts off overlong text; the breach is appended to a
// string afterwards, so its description and replay command are kept whole.
std::string SoakReport::Summary() const {
  char text[512];
  std::snprintf(text, sizeof text,
                "soak: %d sessions, %.0f min of game time in %.1f s wall (%llu frames); %d faults set, %d kills, "
                "%d relaunches, %d app switches, %d presses, %d drives, %d crashes; %d interstitials, %d rewarded "
                "videos shown, %d second rewards not paid; resident memory %ld KB after the first session, "
                "%ld KB after the last",
                sessions, gameSeconds / 60.0, wallSeconds, static_cast<unsigned long long>(frames), faults, kills,
                restarts, backgrounds, presses, drives, crashes, interstitials, rewardedVideos, rewardsIgnored,
                residentKb.empty() ? 0L : residentKb.front(), residentKb.empty() ? 0L : residentKb.back());
  std::string summary = text;
  if (breach) {
    summary += "\nbreach in session " + std::to_string(breach->session) + " (boot " + std::to_string(breach->boot) +
               ", frame " + std::to_string(breach->frame) + ", " + std::to_string(breach->gameTime) +
               " s): " + breach->what + "\nreplay: stunt_game soak --sessions 1 --seed " +
               std::to_string(breach->sessionSeed);
  }
  return summary;
}

SoakReport RunSoak(const SoakOptions& options) {
  SoakReport report;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < options.sessions && !report.breach; ++i) {
    const uint64_t seed = options.seed + static_cast<uint64_t>(i);
    {
      // The inner block ends the session before memory is measured, so the game it held is not
      // counted, and its destructor has by then added the ignored rewards to the report.
      SoakSession session(options, i, seed, report);
      session.Run();
    }
    // A session that ended in a breach counts too; the loop condition then stops the run.
    ++report.sessions;
    report.residentKb.push_back(ResidentKb());
    if (options.verbose) {
      std::printf("session %d (seed %llu): %llu frames, resident %ld KB\n", i, static_cast<unsigned long long>(seed),
                  static_cast<unsigned long long>(report.frames), report.residentKb.back());
    }
  }
  report.gameSeconds = static_cast<double>(report.frames) * GameHost::kFrameStep;
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Memory: the last third of the sessions against the first third.
  const size_t n = report.residentKb.size();
  // Six sessions are the least that put two in each third, so that no single reading decides.
  if (kMemoryIsMeasurable && !report.breach && n >= 6) {
    long first = 0;
    long last = 0;
    // Averages both ends and leaves the middle out: 20 sessions give thirds of 6, comparing
    // sessions 0 to 5 with 14 to 19. Growth of exactly the limit still passes.
    for (size_t i = 0; i < n / 3; ++i) {
      first += report.residentKb[i];
      last += report.residentKb[n - 1 - i];
    }
    first /= static_cast<long>(n / 3);
    last /= static_cast<long>(n / 3);
    if (last - first > kMemoryGrowthLimitKb) {
      report.breach = SoakReport::Breach{options.seed,
                                         static_cast<int>(n - 1),
                                         0,
                                         0,
                                         0.0,
                                         "resident memory grew from " + std::to_string(first) + " KB to " +
                                             std::to_string(last) + " KB across the sessions"};
    }
  }
  return report;
}

}  // namespace stunt
