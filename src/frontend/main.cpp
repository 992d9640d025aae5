#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_host.h"
#include "app/input_files.h"
#include "app/scenario_runner.h"
#include "app/scenario_script.h"
#include "app/transcript.h"
#include "frontend/window_app.h"
#include "frontend/window_options.h"
#include "platform/engine/engine.h"
#include "scenes/game_config.h"

// stunt_window: the game in a window, on the same engine, scenes and simulated
// SDKs as stunt_game. With --script it plays the scenario in view, then hands
// the game to the player. Exit code: 0 when it ran (and every script line
// held) or was ended (its close, the game's quit, SIGINT or SIGTERM), 1 with the
// failing script line or a screenshot, draw log or events file not written in
// full, 2 for a bad command line, an input or output file that cannot be used,
// or no display, 3 when changes could not be saved.
int main(int argc, char** argv) {
  using namespace stunt;
  WindowOptions parsed;
  command_line::Command commandLine(
      "stunt_window",
      "The car-stunt game in a window, on the same engine, scenes and simulated services as stunt_game. With "
      "--script it plays the scenario in view, then hands the game to the player.");
  commandLine.AddVersionFlag(command_line::VersionText("stunt_window"));
  parsed.AddFlags(commandLine);
  commandLine.SetFooter(
      "\nExit code: 0 when it ran (and every script line held) or was ended, 1 with the failing script line or\n"
      "a screenshot, draw log or events file not written in full, 2 for a bad command line, an input or output\n"
      "file that cannot be used or no display, 3 when changes could not be saved.");
  if (const auto exit = commandLine.Parse(argc, argv)) return *exit;
  if (const std::string mistake = parsed.Finish(); !mistake.empty()) return commandLine.UsageError(mistake);
  const WindowOptions* options = &parsed;
  std::string error;
  std::optional<ScenarioScript> script;
  if (!options->game.scriptPath.empty()) {
    ScenarioScript::ParseError parseError;
    script = ScenarioScript::Load(options->game.scriptPath, &parseError);
    if (!script) {
      std::fprintf(stderr, "stunt_window: %s:%d: %s\n", options->game.scriptPath.c_str(), parseError.line,
                   parseError.message.c_str());
      return 2;
    }
  }
  if (!options->game.configPath.empty() && (!input_files::CheckInputFile(options->game.configPath, &error) ||
                                            !GameConfig::Load(options->game.configPath, &error))) {
    std::fprintf(stderr, "stunt_window: %s\n", error.c_str());
    return 2;
  }
  if (!options->game.remotePath.empty() &&
      !input_files::CheckRemoteFile(options->game.remotePath, "stunt_window", &error)) {
    std::fprintf(stderr, "stunt_window: %s\n", error.c_str());
    return 2;
  }
  // The files the run writes, before it starts: a shot or log that cannot be
  // written would otherwise only be found out when its moment comes.
  std::vector<std::string> outputs;
  for (const WindowOptions::Screenshot& shot : options->screenshots) outputs.push_back(shot.path);
  if (!options->drawLogPath.empty()) outputs.push_back(options->drawLogPath);
  for (const std::string& path : outputs) {
    if (!input_files::CheckOutputFile(path, &error)) {
      std::fprintf(stderr, "stunt_window: %s\n", error.c_str());
      return 2;
    }
  }
  WindowApp::InstallSignalHandlers();
  WindowApp app(*options);
  if (!app.Open(&error)) {
    std::fprintf(stderr, "stunt_window: %s\n", error.c_str());
    return 2;
  }
  ProgramOptions game = options->game;
  game.realtime = false;  // the window paces the frames
  Transcript transcript(game.quiet, game.eventsPath);
  transcript.SetProblemsToStderr("stunt_window");
  if (!transcript.EventsError().empty()) {
    std::fprintf(stderr, "stunt_window: %s\n", transcript.EventsError().c_str());
    return 2;
  }
  GameHost host(game, transcript);
  host.UseMachineDate();
  if (!host.Boot(&error)) {
    std::fprintf(stderr, "stunt_window: %s\n", error.c_str());
    return 2;
  }
  app.SetAutoCloseAds(script.has_value());
  app.Follow(host);
  ScenarioRunner runner(host, transcript);
  runner.SetInterruptFlag(app.DoneFlag());
  ScenarioRunner::Result result;
  if (script) {
    // A line at a time, so the window follows the new engine a restart makes.
    for (const ScenarioCommand& command : script->Commands()) {
      if (app.Done()) break;
      ScenarioScript::ParseError parseError;
      const auto line = ScenarioScript::Parse(command.source, &parseError);
      if (!line) continue;
      result = runner.Run(*line);
      app.Follow(host);
      if (!result.passed) {
        // Closed, quit or signalled mid-line: the player ended the run, no line failed.
        if (app.Done()) result = ScenarioRunner::Result{};
        result.line = command.line;
        break;
      }
    }
  }
  app.SetAutoCloseAds(false);
  while (result.passed && !app.Done() && host.Running()) {
    host.Frame();
    app.Follow(host);
  }
  app.Finish();
  host.Shutdown(true);
  transcript.FinishEvents();
  if (!host.Unsaved().empty()) {
    std::fprintf(stderr, "stunt_window: %s\n", host.Unsaved().c_str());
    return 3;
  }
  if (!result.passed) {
    std::fprintf(stderr, "stunt_window: line %d: %s\n  %s\n", result.line, result.source.c_str(),
                 result.reason.c_str());
    return 1;
  }
  if (!transcript.EventsError().empty()) {
    std::fprintf(stderr, "stunt_window: %s\n", transcript.EventsError().c_str());
    return 1;
  }
  if (!app.WriteError().empty()) {
    std::fprintf(stderr, "stunt_window: %s\n", app.WriteError().c_str());
    return 1;
  }
  return 0;
}
