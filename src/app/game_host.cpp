/*
 * Runs the game one launch at a time: Boot builds an engine and installs the device, clock, web
 * and save objects, Frame advances it by a fixed step, and Shutdown takes it all down in an order
 * that decides what reaches the save. Settings live in the host and not in the engine: the setters
 * store a value and push it through an Apply method, and Boot calls the same Apply methods for
 * each new launch. The seed and the boot count feed the random streams, so a seeded run can be
 * repeated.
 */
#include "app/game_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/transcript.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_consent_sdk.h"
#include "platform/sdk/sim_network.h"
#include "platform/sdk/sim_service_sdk.h"
#include "scenes/game_config.h"
#include "scenes/game_scenes.h"

namespace stunt {
namespace {

// These become the keys of adSteering_, and ApplyAds dereferences the result of ParseFormat for
// each, so a name added here must be one that ParseFormat accepts.
constexpr const char* kAdFormats[] = {"interstitial", "rewarded", "rewarded_interstitial",
                                      "app_open",     "banner",   "native"};

}  // namespace

// The flaky switches draw from a generator of their own, seeded apart from the engine's, so their
// draws take no numbers from the game's sequence.
GameHost::GameHost(ProgramOptions options, Transcript& transcript)
    : options_(std::move(options)), transcript_(transcript), flakyRandom_(options_.seed ^ 0x5eedULL) {
  online_ = options_.network != "offline";
  flakyNetwork_ = options_.network == "flaky";
  flakyAds_ = options_.ads == "flaky";
  for (const char* name : kAdFormats) adSteering_[name].mode = options_.ads == "nofill" ? "nofill" : "fill";
  calendar_.SetUtcSeconds(HostCalendar::SeededStart(options_.seed));
}

// The header only forward-declares Engine and PrefStore, so the destructor must be defined here,
// where unique_ptr can see the full types. The profile is printed after the shutdown and covers
// all boots.
GameHost::~GameHost() {
  if (Running()) Shutdown(true);
  if (options_.profile) PrintProfile();
}

// When the catalog has both names the earlier one wins; the fallback is returned even if the
// catalog lacks it.
std::string GameHost::FirstScene(const Engine& engine) {
  for (const char* name : {"CmpScene", "Loading Splash"}) {
    if (engine.catalog().Has(name)) return name;
  }
  return "Loading Splash";
}

bool GameHost::Boot(std::string* error) {
  // A restart keeps the configuration already loaded. boots_ rises only once the save is open, so
  // a Boot that failed before that loads the file again.
  if (!options_.configPath.empty() && boots_ == 0) {
    if (!GameConfig::Load(options_.configPath, error)) return false;
  }
  // Start-up work, not the first scene's.
  if (options_.configPath.empty()) GameConfig::LoadDefaultAhead();
  std::error_code ec;
  std::filesystem::create_directories(options_.saveFolder, ec);
  if (ec) {
    *error = "cannot create the save folder '" + options_.saveFolder + "': " + ec.message();
    return false;
  }
  Log::SetConsoleWriter(
      [](const LogLine&) {});  // the transcript shows what matters; the save's trouble goes to stderr below
  // The save first: a save in use by another copy of the game stops the start.
  std::unique_ptr<PrefStore> store =
      options_.readOnlySave ? PrefStore::OpenReadOnlyCopy(options_.saveFolder) : PrefStore::Open(options_.saveFolder);
  // Leaving here keeps engine_ null and boots_ unchanged, so Running() stays false and no device,
  // clock or store has been installed yet.
  if (store->GetHealth() == PrefStore::Health::InUse) {
    *error = "the save " + store->FilePath() + " is in use by another copy of the game" +
             (store->OwnerProcess() > 0 ? " (process " + std::to_string(store->OwnerProcess()) + ")" : std::string()) +
             "; close it, or add --read-only-save to play without saving";
    return false;
  }
  if (!store->Problem().empty())
    std::fprintf(stderr, "stunt_game: %s: %s\n", store->FilePath().c_str(), store->Problem().c_str());
  ++boots_;
  // boots_ was just raised, so the first launch gets the seed itself: with seed 7 the launches use
  // 7, 8, 9.
  engine_ = std::make_unique<Engine>(Engine::Options{options_.seed + static_cast<uint64_t>(boots_ - 1)});
  // Taken before LoadScene, so that ProfileFrame sees the id change and books the first scene's
  // frame as a load.
  profiledSceneId_ = engine_->ActiveSceneId();
  Log::SetConsoleWriter([](const LogLine&) {});  // a new engine resets the log
  device_.Reset();
  device_.SetDevelopmentBuild(options_.devBuild);
  if (memoryMb_ > 0) device_.SetSystemMemorySizeMb(memoryMb_);
  Device::Install(&device_);
  calendar_.Attach(engine_->clock());
  DeviceClock::Install(&calendar_);
  web_.Reset();
  WebRequests::Install(&web_);
  engine_->AddSystem(&web_);
  engine_->AddSystem(&device_);
  store_ = std::move(store);
  PrefStore::Install(store_.get());
  engine_->AddSystem(store_.get());
  // The service SDK's thread starts with the game, as it would on a phone,
  // rather than in the first frame that waits for it.
  SimServiceSdk::Default();
  if (!options_.remotePath.empty() &&
      !SimServiceSdk::Default().remoteConfig().LoadServerValuesFromFile(options_.remotePath)) {
    Log::Error("Remote values: cannot read '" + options_.remotePath + "'");
  }
  // The resets above come first; these calls then push the host's kept settings in again, before
  // the first scene loads.
  ApplyNetwork();
  ApplySdkLatency();
  ApplyConsent();
  ApplyAds();
  RegisterGameScenes(engine_->catalog());
  transcript_.Attach(*engine_);
  engine_->LoadScene(FirstScene(*engine_));
  return true;
}

// The engine is destroyed before the store, so on a clean exit whatever its teardown writes still
// finds an installed store. Only then does FlushForExit run, and UnsavedChanges after it counts
// what did not get written.
void GameHost::Shutdown(bool clean) {
  if (!Running()) return;
  if (!clean) {
    // What a killed process leaves: the changes of the unfinished frame never
    // reach the file, and nothing the teardown writes does either.
    store_->Abandon();
    PrefStore::Install(nullptr);
  }
  if (clean) engine_->Quit();
  transcript_.Detach();
  SimServiceSdk::Default().Drain();
  engine_->RemoveSystem(store_.get());
  engine_->RemoveSystem(&web_);
  engine_->RemoveSystem(&device_);
  calendar_.Detach();
  engine_.reset();
  PrefStore::Install(nullptr);
  if (clean) {
    store_->FlushForExit();
    // unsaved_ is not cleared by a later launch, so a loss before a restart is still reported at
    // the end of the run.
    if (const std::size_t lost = store_->UnsavedChanges(); lost > 0) {
      unsaved_ = "the save " + store_->FilePath() + " could not be written (" +
                 (store_->LastFailure().empty() ? std::string("unknown failure") : store_->LastFailure()) + "); " +
                 std::to_string(lost) + (lost == 1 ? " change" : " changes") + " of this run are lost";
    }
  }
  store_.reset();
  WebRequests::Install(nullptr);
  Device::Install(nullptr);
  DeviceClock::Install(nullptr);
}

void GameHost::Frame() {
  if (!Running()) return;
  // Each flip sets the next one 20 to 40 s ahead on the engine's clock: a flip at 100 s with a
  // draw of 5 gives 125 s.
  if (flakyNetwork_ && engine_->clock().RealTime() >= nextFlip_) {
    nextFlip_ = engine_->clock().RealTime() + 20.0 + flakyRandom_.Range(0.0f, 20.0f);
    SetOnline(!online_);
  }
  if (flakyAds_ && engine_->clock().RealTime() >= nextAdsFlip_) {
    nextAdsFlip_ = engine_->clock().RealTime() + 30.0 + flakyRandom_.Range(0.0f, 30.0f);
    adsFilling_ = !adsFilling_;
    std::string error;
    // This replaces the mode of every format, even one set singly by a script, but leaves the
    // latencies. Both mode names are valid, so the error is not read.
    SetAds("all", adsFilling_ ? "fill" : "nofill", &error);
  }
  // The wall clock is read only when a frame is paced or profiled.
  const bool timed = options_.realtime || options_.profile;
  const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  engine_->Frame(kFrameStep);
  SimServiceSdk::Default().Drain();
  if (options_.realtime) {
    // The deadline counts from the frame's start, so the work is part of the step (16666 whole
    // microseconds); a frame that took longer does not sleep.
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(kFrameStep * 1e6)));
  }
  transcript_.Observe();
  if (options_.profile) ProfileFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void GameHost::ProfileFrame(double wallSeconds) {
  // A frame that switches scenes counts for the scene it built.
  const std::string& scene = engine_->ActiveSceneName();
  // Entries are matched by scene name alone, so visits in different boots add up in one entry,
  // kept in order of first appearance.
  auto it =
      std::find_if(profile_.begin(), profile_.end(), [&scene](const SceneProfile& p) { return p.scene == scene; });
  if (it == profile_.end()) it = profile_.insert(profile_.end(), SceneProfile{scene});
  ++it->frames;
  it->gameSeconds += engine_->clock().DeltaTime();
  it->playedSeconds += engine_->clock().UnscaledDeltaTime();
  it->wallSeconds += wallSeconds;
  if (engine_->ActiveSceneId() != profiledSceneId_) {
    profiledSceneId_ = engine_->ActiveSceneId();
    ++it->loads;
    it->loadWallSeconds += wallSeconds;
  }
}

void GameHost::PrintProfile() const {
  SceneProfile all{"(all scenes)"};
  const auto print = [](const SceneProfile& p) {
    // 60 s played in 0.5 s of wall time prints as 120 x; no wall time prints 0 instead of dividing
    // by zero. The total's factor comes from the sums, not from an average of the scenes.
    const double factor = p.wallSeconds > 0.0 ? p.playedSeconds / p.wallSeconds : 0.0;
    std::fprintf(stderr,
                 "profile: scene \"%s\" frames %llu game %.2f s played %.2f s wall %.6f s factor %.0f x"
                 " loads %llu load_wall %.6f s\n",
                 p.scene.c_str(), static_cast<unsigned long long>(p.frames), p.gameSeconds, p.playedSeconds,
                 p.wallSeconds, factor, static_cast<unsigned long long>(p.loads), p.loadWallSeconds);
  };
  for (const SceneProfile& p : profile_) {
    print(p);
    all.frames += p.frames;
    all.gameSeconds += p.gameSeconds;
    all.playedSeconds += p.playedSeconds;
    all.wallSeconds += p.wallSeconds;
    all.loads += p.loads;
    all.loadWallSeconds += p.loadWallSeconds;
  }
  print(all);
}

void GameHost::SetOnline(bool online) {
  online_ = online;
  if (Running()) ApplyNetwork();
}

// Keeps three views of the network in step: the device's reachability, the default web answer and
// the SDK probes. With a route but blocked probes, the device still reports a local network while
// web requests fail with "probe blocked".
void GameHost::ApplyNetwork() {
  device_.SetInternetReachability(online_ ? NetworkReachability::ReachableViaLocalAreaNetwork
                                          : NetworkReachability::NotReachable);
  web_.ScriptDefault(!online_        ? WebResult::ConnectionFailed("no route to host")
                     : probesAnswer_ ? WebResult::Ok()
                                     : WebResult::ConnectionFailed("probe blocked"),
                     probeLatency_);
  SimNetwork::SetProbesSucceed(online_ && probesAnswer_);
}

void GameHost::ApplySdkLatency() {
  if (options_.sdkLatency == "zero") return;
  // Each launch draws its own stream from the run's seed, so a seeded run replays.
  const uint64_t seed = (options_.seed + static_cast<uint64_t>(boots_)) * 0x9e3779b97f4a7c15ULL ^ 0x1a7e11c7ULL;
  SimNetwork::SetLatency(kLoadLatency, kShowLatency, seed);
  // A probe page's round trip is a load's.
  web_.SetLatency(kLoadLatency.minSeconds, kLoadLatency.maxSeconds, seed ^ 0x77eb0000ULL);
}

void GameHost::UseMachineDate() {
  const SystemDeviceClock& machine = SystemDeviceClock::Default();
  calendar_.SetUtcSeconds(machine.UtcSeconds());
  calendar_.SetLocalOffsetSeconds(machine.LocalOffsetSeconds());
}

void GameHost::SetProbeLatency(double seconds) {
  probeLatency_ = seconds;
  if (Running()) ApplyNetwork();
}

void GameHost::SetProbesAnswer(bool answer) {
  probesAnswer_ = answer;
  if (Running()) ApplyNetwork();
}

// The value goes to the device at once, and is also kept because Boot resets the device and must
// set it again.
void GameHost::SetMemoryMb(int megabytes) {
  memoryMb_ = megabytes;
  device_.SetSystemMemorySizeMb(megabytes);
}

// Stored in options_, so the next Boot applies this mode and no longer the one from the command
// line.
void GameHost::SetConsent(const std::string& mode) {
  options_.consent = mode;
  ApplyConsent();
}

// Both parse results are dereferenced without a test. That holds because the keys come from
// kAdFormats and SetAds stores a mode only after it has parsed.
void GameHost::ApplyAds() {
  SimAdNetworkSdk& sim = SimAdNetworkSdk::Default();
  for (const auto& [format, steering] : adSteering_) {
    sim.SetMode(*SimAdNetworkSdk::ParseFormat(format), *SimAdNetworkSdk::ParseMode(steering.mode),
                steering.latencySeconds);
  }
}

bool GameHost::SetAdsLatency(const std::string& format, double seconds, std::string* error) {
  // Looked up with count, since operator[] would insert the unknown name and ApplyAds would then
  // try to parse it.
  if (format != "all" && !adSteering_.count(format)) {
    *error = "unknown ad format '" + format + "'";
    return false;
  }
  for (auto& [name, steering] : adSteering_) {
    if (format == "all" || name == format) steering.latencySeconds = seconds;
  }
  ApplyAds();
  return true;
}

bool GameHost::SetAds(const std::string& format, const std::string& mode, std::string* error) {
  // Mode and format are both checked before the loop, so a refused call changes no steering.
  const auto parsedMode = SimAdNetworkSdk::ParseMode(mode);
  if (!parsedMode) {
    *error = "unknown ad mode '" + mode + "'";
    return false;
  }
  if (format != "all" && !adSteering_.count(format)) {
    *error = "unknown ad format '" + format + "'";
    return false;
  }
  for (auto& [name, steering] : adSteering_) {
    if (format == "all" || name == format) steering.mode = mode;
  }
  ApplyAds();
  return true;
}

// "required" matches none of the tests and takes the last branch of each: consent needed, update
// succeeds, form consents. "denied" differs only in the form's choice.
void GameHost::ApplyConsent() {
  SimConsentSdk& consent = SimConsentSdk::Default();
  const std::string& mode = options_.consent;
  consent.SetStoreFile((std::filesystem::path(options_.saveFolder) / "consent.state").string());
  consent.SetRegionRequiresConsent(mode != "notrequired");
  // Every answer is set, so a later mode replaces an earlier one whole.
  consent.SetUpdateOutcome(mode == "error"    ? SimConsentSdk::Outcome::Fails
                           : mode == "silent" ? SimConsentSdk::Outcome::Silent  // never answers
                                              : SimConsentSdk::Outcome::Succeeds);
  consent.SetFormChoice(mode == "denied" ? SimConsentSdk::FormChoice::Denies : SimConsentSdk::FormChoice::Consents);
}

// Not remembered: without a running engine the call does nothing, and a later boot does not repeat
// it.
void GameHost::SetBackground(bool background) {
  if (Running()) engine_->SetApplicationPaused(background);
}

}  // namespace stunt
