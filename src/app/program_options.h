#pragma once

#include <cstdint>
#include <string>

namespace stunt {
namespace command_line {
class Command;
}

// What the stunt_game command line asks for.
struct ProgramOptions {
  std::string saveFolder;  // --save DIR (default: under the user's data folder)
  bool saveGiven = false;
  std::string configPath;               // --config FILE
  std::string remotePath;               // --remote FILE: fetched remote-config values
  std::string scriptPath;               // --script FILE
  std::string eventsPath;               // --events FILE: events as JSON lines
  std::string network = "online";       // online|offline|flaky
  std::string ads = "fill";             // fill|nofill|flaky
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

  // Declares the game's flags on `command` (stunt_game, or stunt_window with
  // its own: `inWindow` words their help for the window), each parsed value
  // written into this object.
  void AddFlags(command_line::Command& command, bool inWindow = false);
  static std::string DefaultSaveFolder();
};

}  // namespace stunt
