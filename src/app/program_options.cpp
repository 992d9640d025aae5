/*
 * Binds the game's command-line flags to the fields of a ProgramOptions object and picks the save
 * folder to use when none is named. AddFlags gives the parser pointers into the object, so the
 * object must stay alive and in place until parsing is over. A flag that is not given leaves its
 * field at the initial value.
 */
#include "app/program_options.h"

#include <cstdint>
#include <cstdlib>

#include "app/command_line.h"

namespace stunt {

// A variable that is set but empty counts as unset: with XDG_DATA_HOME empty and HOME=/home/a the
// answer is /home/a/.local/share/stunt_game. With neither, the folder is relative to the working
// directory.
std::string ProgramOptions::DefaultSaveFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/stunt_game";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/stunt_game";
  return "stunt_game_save";
}

void ProgramOptions::AddFlags(command_line::Command& command, bool inWindow) {
  // Must come before --save is declared, because its help text quotes the folder. A folder the
  // caller has already set is kept.
  if (saveFolder.empty()) saveFolder = DefaultSaveFolder();
  command.Text("--script", "FILE", &scriptPath,
               "play this scenario script (default: the built-in first session, on a save of its own)");
  // saveFolder is not empty by now, so saveGiven is what tells a folder named by the user from the
  // default.
  command.Text("--save", "DIR", &saveFolder, "the save folder (default " + saveFolder + ")", &saveGiven);
  command.Text("--config", "FILE", &configPath,
               "the game configuration (default: config/game.json next to the program, or share/stunt_game/)");
  command.Text("--remote", "FILE", &remotePath, "a JSON object of fetched remote-configuration values");
  command.Text("--events", "FILE", &eventsPath, "also write scenes and analytics events to FILE as JSON lines");
  command.Choice("--network", &network, {"online", "offline", "flaky"}, "the simulated device's connectivity");
  command.Choice("--ads", &ads, {"fill", "nofill", "flaky"}, "whether the simulated ad network fills requests");
  command.Choice("--consent", &consent, {"required", "notrequired", "error", "denied", "silent"},
                 "how the simulated consent service answers");
  command.Choice("--sdk-latency", &sdkLatency, {"phone", "zero"},
                 "the simulated SDKs answer after seeded phone-like delays, or at the next frame");
  command.WholeNumber(
      "--seed", "N", 0, UINT64_MAX, [this](uint64_t value) { seed = value; },
      "the seed of every simulated service (default 1)");
  command.Switch("--dev-build", &devBuild, "play as a development build (the sample ad units, the console log on)");
  command.Switch("--quiet", &quiet,
                 inWindow ? "no transcript on stdout (warnings and errors still go to stderr)"
                          : "print only the summary line (warnings and errors still go to stderr)");
  command.Switch("--realtime", &realtime,
                 inWindow ? "no effect here: the window paces 60 frames a second itself (see --unpaced)"
                          : "pace 60 frames a second instead of running as fast as possible");
  command.Switch("--profile", &profile, "print frames, game time and wall time per scene on stderr at exit");
  command.Switch("--read-only-save", &readOnlySave,
                 "play on a copy of a save another copy of the game has open, saving nothing");
}

}  // namespace stunt
