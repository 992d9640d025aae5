#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stunt {
namespace command_line {
class Command;
}

// Many seeded sessions of the real game played by a random player (it presses
// buttons that are on screen, drives or crashes the live vehicle, leaves the
// app and comes back, gets killed and relaunched) while the simulated SDKs
// misbehave. After every frame it checks what a player must be able to rely
// on, and stops at the first breach with the seed and frame that replay it:
//
//   coins never negative; after a kill every coin and level is still there
//   progress of each mode within 0..48 and never lowered
//   no interstitial requested within the interval after the last one closed
//   no interstitial or rewarded video shown while "AllAds" is off
//   memory flat across sessions
//
// Each session starts on a fresh save of its own, so `--seed S --sessions 1`
// with a breach's session seed replays it.
struct SoakOptions {
  int sessions = 20;
  uint64_t seed = 1;
  double minutes = 5.0;  // game time per session, kills and relaunches included
  std::string saveRoot;  // sessions' saves go in subfolders, removed afterwards
  bool verbose = false;  // one line per session

  // Declares `stunt_game soak`'s flags on its command, parsed into this object.
  void AddFlags(command_line::Command& command);
};

struct SoakReport {
  struct Breach {
    uint64_t sessionSeed = 0;
    int session = 0;
    int boot = 0;
    uint64_t frame = 0;
    double gameTime = 0.0;
    std::string what;
  };

  int sessions = 0;
  uint64_t frames = 0;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int kills = 0;
  int restarts = 0;
  int presses = 0;
  int drives = 0;
  int crashes = 0;
  int backgrounds = 0;
  int faults = 0;  // fault settings applied
  int interstitials = 0;
  int rewardedVideos = 0;
  int rewardsIgnored = 0;        // second rewards a network reported for one video
  std::vector<long> residentKb;  // after each session
  std::optional<Breach> breach;

  std::string Summary() const;
};

SoakReport RunSoak(const SoakOptions& options);

}  // namespace stunt
