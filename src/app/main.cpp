#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/game_host.h"
#include "app/input_files.h"
#include "app/program_options.h"
#include "app/scenario_runner.h"
#include "app/scenario_script.h"
#include "app/simulate/simulate_command.h"
#include "app/simulate/simulate_options.h"
#include "app/soak.h"
#include "app/transcript.h"
#include "app/walkthrough.h"
#include "platform/device/pref_ring.h"
#include "platform/engine/engine.h"
#include "scenes/game_config.h"

namespace {

// The signal that asked the run to end (SIGINT or SIGTERM), 0 while none did.
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int signal) { g_interrupted = signal; }

}  // namespace

// stunt_game: the game on the host platform, headless. Without --script it
// plays the built-in first session; `stunt_game soak …` plays many randomised
// sessions with faults and checks what a player relies on; `stunt_game simulate …`
// plays a player model's sessions to show what a remote configuration does to ads.
// Exit code: 0 when every script line held; 1 with the failing line, or when the
// events file could not be written in full; 2 for a bad command line, a script
// that does not parse or is a folder, an events file that cannot be created or a
// save in use by another copy of the game; 3 when changes could not be saved;
// 130/143 after SIGINT/SIGTERM (the frame committed).
int main(int argc, char** argv) {
  using namespace stunt;
  ProgramOptions parsed;
  SoakOptions soak;
  SimulateOptions simulate;
  command_line::Command command(
      "stunt_game",
      "The car-stunt game, headless, on the simulated phone: without --script it plays the built-in first "
      "session; the soak and simulate commands play many sessions.");
  command.AddVersionFlag(command_line::VersionText("stunt_game"));
  parsed.AddFlags(command);
  command_line::Command& soakCommand = command.AddSubcommand(
      "soak", "play many randomised sessions while the simulated services misbehave, checking every frame");
  soak.AddFlags(soakCommand);
  command_line::Command& simulateCommand = command.AddSubcommand(
      "simulate", "play a player model's sessions to show what a remote configuration does to ads");
  command_line::Command& mergeCommand = simulate.AddFlags(simulateCommand);
  command.SetFooter(
      "\nExit code: 0 when every script line held, 1 with the failing line or an events file not written in full,\n"
      "2 for a bad command line, an input file that cannot be used or a save in use by another copy of the game,\n"
      "3 when changes could not be saved, 130/143 after SIGINT/SIGTERM.\n"
      "See 'stunt_game soak --help' and 'stunt_game simulate --help' for their flags.");
  if (const auto exit = command.Parse(argc, argv)) return *exit;
  std::string error;
  if (soakCommand.Chosen()) {
    const SoakReport report = RunSoak(soak);
    std::printf("%s\n", report.Summary().c_str());
    return report.breach ? 1 : 0;
  }
  if (simulateCommand.Chosen()) {
    const bool merging = mergeCommand.Chosen();
    if (const std::string mistake = simulate.Check(merging); !mistake.empty()) {
      return (merging ? mergeCommand : simulateCommand).UsageError(mistake);
    }
    return RunSimulateCommand(simulate);
  }
  const ProgramOptions* options = &parsed;
  ScenarioScript::ParseError parseError;
  const auto script = options->scriptPath.empty() ? ScenarioScript::Parse(BuiltInWalkthrough(), &parseError)
                                                  : ScenarioScript::Load(options->scriptPath, &parseError);
  if (!script) {
    std::fprintf(stderr, "stunt_game: %s:%d: %s\n", options->scriptPath.c_str(), parseError.line,
                 parseError.message.c_str());
    return 2;
  }
  // The files named on the command line, before anything runs.
  if (!options->configPath.empty() &&
      (!input_files::CheckInputFile(options->configPath, &error) || !GameConfig::Load(options->configPath, &error))) {
    std::fprintf(stderr, "stunt_game: %s\n", error.c_str());
    return 2;
  }
  if (!options->remotePath.empty() && !input_files::CheckRemoteFile(options->remotePath, "stunt_game", &error)) {
    std::fprintf(stderr, "stunt_game: %s\n", error.c_str());
    return 2;
  }
  ProgramOptions run = *options;
  if (run.scriptPath.empty() && !run.saveGiven) {
    // The built-in first session plays on a save of its own, fresh each time,
    // so it never touches the player's save and always starts as a first run.
    run.saveFolder = ProgramOptions::DefaultSaveFolder() + "/first-session";
    std::error_code ec;
    PrefRing::RemoveLogsUnder(run.saveFolder);  // the frame logs of its saves go too
    std::filesystem::remove_all(run.saveFolder, ec);
  }
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  Transcript transcript(options->quiet, options->eventsPath);
  transcript.SetProblemsToStderr("stunt_game");
  if (!transcript.EventsError().empty()) {
    std::fprintf(stderr, "stunt_game: %s\n", transcript.EventsError().c_str());
    return 2;
  }
  GameHost host(run, transcript);
  if (!host.Boot(&error)) {
    std::fprintf(stderr, "stunt_game: %s\n", error.c_str());
    return 2;
  }
  ScenarioRunner runner(host, transcript);
  runner.SetInterruptFlag(&g_interrupted);
  const ScenarioRunner::Result result = runner.Run(*script);
  const double gameTime = host.engine().clock().GameTime();
  const std::string scene = host.engine().ActiveSceneName();
  host.Shutdown(true);
  transcript.FinishEvents();
  const int signal = g_interrupted;
  const char* outcome = !result.passed      ? "script failed"
                        : signal == SIGINT  ? "interrupted by SIGINT, the save is committed"
                        : signal == SIGTERM ? "interrupted by SIGTERM, the save is committed"
                                            : "done";
  std::printf("stunt_game: %s, %zu transcript lines, last scene \"%s\" at %.2f s, transcript hash %016llx\n", outcome,
              transcript.LineCount(), scene.c_str(), gameTime, static_cast<unsigned long long>(transcript.Hash()));
  if (!host.Unsaved().empty()) {
    // Lost progress outranks every other outcome: the player must hear of it.
    std::fprintf(stderr, "stunt_game: %s\n", host.Unsaved().c_str());
    return 3;
  }
  if (!result.passed) {
    std::fprintf(stderr, "stunt_game: line %d: %s\n  %s\n", result.line, result.source.c_str(), result.reason.c_str());
    return 1;
  }
  if (!transcript.EventsError().empty()) {
    std::fprintf(stderr, "stunt_game: %s\n", transcript.EventsError().c_str());
    return 1;
  }
  return signal ? 128 + signal : 0;
}
