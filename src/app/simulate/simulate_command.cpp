#include "app/simulate/simulate_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/simulate/html_report.h"
#include "app/simulate/player_model.h"
#include "app/simulate/simulation_report.h"
#include "app/simulate/simulation_runner.h"

namespace stunt {
namespace {

std::string ScratchDir(const std::string& outDir, const char* name) {
  return outDir + "/.scratch-" + std::to_string(getpid()) + "-" + name;
}

struct Timed {
  SimulationReport report;
  double wallSeconds;
};

Timed RunOne(const SimulationRunner::Setup& base, const std::string& remote, const std::string& outDir,
             const char* name) {
  SimulationRunner::Setup setup = base;
  setup.remotePath = remote;
  setup.scratchDir = ScratchDir(outDir, name);
  const auto start = std::chrono::steady_clock::now();
  std::vector<SessionRecord> records = SimulationRunner::Run(setup);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {SimulationReport(remote, std::move(records)), wall};
}

// 0, or 1 (with a line naming the shortfall) when sessions are missing.
int Complete(const Timed& run, int sessions) {
  const int got = static_cast<int>(run.report.records().size());
  if (got == sessions) return 0;
  std::fprintf(stderr, "stunt_game simulate: %s: %d of %d sessions came back\n", run.report.label().c_str(), got,
               sessions);
  return 1;
}

void PrintSpeed(const Timed& run, int workers) {
  const double minutes = run.report.PlayedMinutes();
  std::printf("speed: %.0f simulated minutes in %.2f s wall with %d workers (%.3f ms wall per simulated minute)\n",
              minutes, run.wallSeconds, workers, minutes > 0.0 ? 1000.0 * run.wallSeconds / minutes : 0.0);
}

}  // namespace

int RunSimulateCommand(const SimulateOptions& options) {
  std::string error;
  const std::string modelPath = options.playerPath.empty() ? PlayerModel::DefaultPath() : options.playerPath;
  const auto model = PlayerModel::Load(modelPath, &error);
  if (!model) {
    std::fprintf(stderr, "stunt_game simulate: %s\n", error.c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "stunt_game simulate: cannot create '%s': %s\n", options.outDir.c_str(), ec.message().c_str());
    return 2;
  }
  SimulationRunner::Setup setup;
  setup.model = *model;
  setup.seed = options.seed;
  setup.sessions = options.sessions;
  setup.workers = options.workers > 0 ? options.workers : SimulationRunner::DefaultWorkers();
  setup.trace = options.trace;
  if (setup.trace) setup.workers = 1;
  const std::string& out = options.outDir;
  if (!options.Comparing()) {
    const Timed run = RunOne(setup, options.remotePath, out, "run");
    std::printf("%s", run.report.Summary().c_str());
    run.report.WriteCsv(out + "/sessions.csv");
    HtmlReport::Write(out + "/report.html", {&run.report});
    PrintSpeed(run, setup.workers);
    std::printf("wrote %s/sessions.csv and %s/report.html\n", out.c_str(), out.c_str());
    return Complete(run, options.sessions);
  }
  const Timed a = RunOne(setup, options.compareA, out, "a");
  const Timed b = RunOne(setup, options.compareB, out, "b");
  std::printf("%s\n%s\n%s", a.report.Summary().c_str(), b.report.Summary().c_str(),
              SimulationReport::Compare(a.report, b.report).c_str());
  a.report.WriteCsv(out + "/A-sessions.csv");
  b.report.WriteCsv(out + "/B-sessions.csv");
  HtmlReport::Write(out + "/report.html", {&a.report, &b.report});
  PrintSpeed(a, setup.workers);
  PrintSpeed(b, setup.workers);
  std::printf("wrote %s/A-sessions.csv, %s/B-sessions.csv and %s/report.html\n", out.c_str(), out.c_str(), out.c_str());
  return std::max(Complete(a, options.sessions), Complete(b, options.sessions));
}

}  // namespace stunt
