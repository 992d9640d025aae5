#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stunt {

// What the stunt_game command line asks for.
struct ProgramOptions {
  std::string saveFolder;   // --save DIR (default: under the user's data folder)
  bool saveGiven = false;
  std::string configPath;   // --config FILE
  std::string remotePath;   // --remote FILE: fetched remote-config values
  std::string scriptPath;   // --script FILE
  std::string eventsPath;   // --events FILE: events as JSON lines
  std::string network = "online";   // online|offline|flaky
  std::string ads = "fill";         // fill|nofill|flaky
  std::string consent = "notrequired";  // required|notrequired|error|denied|silent
  // --sdk-latency phone|zero: the simulated SDKs answer after seeded,
  // phone-like latencies (the default) or at the next frame.
  std::string sdkLatency = "phone";
  uint64_t seed = 1;
  bool devBuild = false;
  bool quiet = false;
  bool realtime = false;
  bool profile = false;  // --profile: time per scene on stderr at exit
  // --read-only-save: play on a copy of a save that another copy of the game
  // has open, saving nothing, instead of refusing to start.
  bool readOnlySave = false;

  // A flag's whole-number value from `min` to `max`: digits only (no sign, no
  // spaces), refused when out of range rather than wrapped or cut. On failure
  // *error is "<flag> needs a whole number from <min> to <max>, not '<text>'".
  static bool ParseWholeNumber(const std::string& flag, const std::string& text, uint64_t min, uint64_t max,
                               uint64_t* out, std::string* error);

  // Parses argv; on a bad flag returns nullopt with *error naming it.
  static std::optional<ProgramOptions> Parse(int argc, const char* const* argv, std::string* error);
  static std::string DefaultSaveFolder();
  static const char* Usage();
};

}  // namespace stunt
