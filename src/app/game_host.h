#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "platform/device/host_calendar.h"
#include "platform/device/host_device.h"
#include "platform/device/host_web_requests.h"
#include "platform/engine/random.h"
#include "platform/sdk/sim_network.h"

namespace stunt {

class Engine;
class PrefStore;
class Transcript;

// The game on the host platform: an engine with the scene catalog, the SQLite
// store in the save folder, the host device and web requests, and the SDK sims
// configured from the command line. Restart and kill start a new engine on the
// same save, as a relaunch of the app would.
class GameHost {
 public:
  static constexpr double kFrameStep = 1.0 / 60.0;
  // What a phone on a real network sees: loads and consent updates, and
  // ad shows, consent forms and network failures.
  static constexpr SimNetwork::Range kLoadLatency{0.05, 0.8};
  static constexpr SimNetwork::Range kShowLatency{0.05, 0.3};

  GameHost(ProgramOptions options, Transcript& transcript);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Starts the app: false (with *error) when the config is unusable or the
  // save is in use by another copy of the game (unless --read-only-save).
  bool Boot(std::string* error);
  // Ends the app. A clean exit tells the game it quits and commits the frame; a
  // kill ends it as SIGKILL would: the frame in progress is dropped and the
  // save's connection closes without a commit.
  void Shutdown(bool clean);
  // What the clean exits of this run could not save ("" when everything was
  // saved): the save's path, why, and how many changes are lost.
  const std::string& Unsaved() const { return unsaved_; }
  bool Running() const { return engine_ != nullptr; }

  void Frame();
  void SetOnline(bool online);
  bool Online() const { return online_; }
  void SetBackground(bool background);
  // Steers the ad network sim: a format name or "all", and fill|nofill|failshow|closeearly.
  bool SetAds(const std::string& format, const std::string& mode, std::string* error);
  // How long the ad network takes to answer a request of that format (or "all").
  bool SetAdsLatency(const std::string& format, double seconds, std::string* error);
  // The consent region and answers: required|notrequired|error|denied|silent.
  void SetConsent(const std::string& mode);
  // Whether the reachability probe pages answer while the device has a route.
  void SetProbesAnswer(bool answer);
  // A delay every probe request takes on top of the drawn latency.
  void SetProbeLatency(double seconds);
  // The device's memory size.
  void SetMemoryMb(int megabytes);
  // Every steering setting above, and the network's, is kept by the host and
  // applied again at each boot: a restart or kill keeps what the script set,
  // as it keeps what the flags set.

  Engine& engine() { return *engine_; }
  // How many times the game has booted: each boot has an engine of its own.
  int Boots() const { return boots_; }
  HostDevice& device() { return device_; }
  HostWebRequests& web() { return web_; }
  // The device's date: starts at a moment drawn from the run's seed and goes on
  // with real time across launches; scripts move it on.
  HostCalendar& calendar() { return calendar_; }
  // A person's session (the window) lives on the machine's date and time zone,
  // so a once-a-day prize comes once a real day; call before Boot.
  void UseMachineDate();
  const ProgramOptions& options() const { return options_; }

  // The first scene of the chain.
  static std::string FirstScene(const Engine& engine);

 private:
  void ApplyNetwork();
  void ApplySdkLatency();
  void ApplyConsent();
  void ApplyAds();
  void ProfileFrame(double wallSeconds);
  void PrintProfile() const;

  ProgramOptions options_;
  Transcript& transcript_;
  HostDevice device_;
  HostWebRequests web_;
  HostCalendar calendar_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PrefStore> store_;
  Random flakyRandom_;
  double nextFlip_ = 0.0;
  double nextAdsFlip_ = 0.0;
  bool adsFilling_ = true;
  bool online_ = true;
  bool probesAnswer_ = true;
  double probeLatency_ = 0.0;
  int memoryMb_ = 0;  // 0: the device's own
  struct AdSteering {
    std::string mode = "fill";
    double latencySeconds = 0.0;
  };
  std::map<std::string, AdSteering> adSteering_;  // by format name
  // --network flaky / --ads flaky, read once: the frame loop asks every frame.
  bool flakyNetwork_ = false;
  bool flakyAds_ = false;
  int boots_ = 0;
  std::string unsaved_;
  // --profile: where the frames went, per scene, over every boot of the run.
  struct SceneProfile {
    std::string scene;
    uint64_t frames = 0;
    double gameSeconds = 0.0;
    double playedSeconds = 0.0;  // the clock's real time: what a player sits through
    double wallSeconds = 0.0;
    // Frames that built this scene (and destroyed the one before), part of the above.
    uint64_t loads = 0;
    double loadWallSeconds = 0.0;
  };
  std::vector<SceneProfile> profile_;
  int profiledSceneId_ = 0;
};

}  // namespace stunt
