/*
 * Carries out the simulate command: it plays one run of sessions, or two for a comparison, and
 * writes the reports, or joins the folders that separate slices left behind. RunSimulateCommand
 * checks its input and the output folder first and then plays its share. After that a slice leaves
 * JSON lines and slice.json, MPI ranks gather their records on rank 0, and a whole run goes to
 * Publish, where Merge ends too. The exit code is 0 when all went well, 1 when sessions or files
 * are missing, 2 when the input is refused, and 130 or 143 after a stop signal.
 */
#include "app/simulate/simulate_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/input_files.h"
#include "app/simulate/cluster.h"
#include "app/simulate/html_report.h"
#include "app/simulate/player_model.h"
#include "app/simulate/simulation_report.h"
#include "app/simulate/simulation_runner.h"

namespace stunt {
namespace {

// Holds the number of the last stop signal, 0 while there was none. The handler does nothing but
// store it, as little else is allowed inside a signal handler; the runner polls it through
// stopRequested.
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int signal) { g_stopSignal = signal; }

// 130 for Ctrl-C, 143 for a termination request.
int StoppedExit() { return g_stopSignal == SIGTERM ? 143 : 130; }

// The process id keeps two commands on one machine with the same output folder apart, and the name
// does so for the two runs of a comparison.
std::string ScratchDir(const std::string& outDir, const char* name) {
  return outDir + "/.scratch-" + std::to_string(getpid()) + "-" + name;
}

// "sessions.jsonl", or "A-sessions.jsonl" / "B-sessions.jsonl" in a comparison.
std::string FileName(size_t run, size_t runs, const std::string& ending) {
  // Merge finds the slices' files through this same function, so a change of the names here also
  // changes which existing slice folders it can read.
  return (runs == 1 ? std::string() : std::string(1, static_cast<char>('A' + run)) + "-") + "sessions." + ending;
}

// Sessions done, their rate and the time left, on stderr at most once a second.
class Progress {
 public:
  Progress(bool on, int total, std::string prefix) : on_(on), total_(total), prefix_(std::move(prefix)) {}
  void Add(int sessions) {
    // Counted before the early return below, so sessions that finish within the same second still
    // show up in the next line printed.
    done_ += sessions;
    const auto now = std::chrono::steady_clock::now();
    if (!on_ || now - shown_ < std::chrono::seconds(1)) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The mean rate since the start, over both runs of a comparison: 200 of 1000 sessions done in
    // 20 s is 10 a second, which leaves 80 s.
    const double rate = seconds > 0.0 ? done_ / seconds : 0.0;
    const double left = rate > 0.0 ? (total_ - done_) / rate : 0.0;
    // On a terminal the line is redrawn in place: \r goes back to its start and \033[K wipes what
    // a longer line left behind. In a log each report is a line of its own.
    std::fprintf(stderr, "%s%s%d/%d sessions, %.1f sessions/s, %.0f s left%s", tty_ ? "\r" : "", prefix_.c_str(), done_,
                 total_, rate, left, tty_ ? "\033[K" : "\n");
    std::fflush(stderr);
    drawn_ = true;
  }
  // The redrawn terminal line has no newline of its own, so one is added here if anything was
  // drawn.
  ~Progress() {
    if (drawn_ && tty_) std::fprintf(stderr, "\n");
  }

 private:
  bool on_;
  int total_;
  std::string prefix_;
  int done_ = 0;
  bool tty_ = isatty(STDERR_FILENO) == 1;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown_{};
};

// The sessions played under one label, which is the remote file's path. wallSeconds stays 0 for
// merged runs, and Publish then leaves out the speed lines.
struct Run {
  std::string label;
  std::vector<SessionRecord> records;
  double wallSeconds = 0.0;
  std::vector<double> workerIdleSeconds;  // see SimulationRunner::Result
};

// What a slice's folder says about the run it belongs to.
struct SliceInfo {
  // Counted from 0, so the last of 4 slices is 3. `sessions` below is the count for the whole run,
  // not for this slice; Merge checks the session indices against it.
  int shard = 0;
  int shards = 1;
  int sessions = 0;
  uint64_t seed = 0;
  std::vector<std::string> labels;

  nlohmann::json ToJson() const {
    return {{"shard", shard}, {"of", shards}, {"sessions", sessions}, {"seed", seed}, {"runs", labels}};
  }
  static std::optional<SliceInfo> Read(const std::string& dir, std::string* error) {
    std::ifstream in(dir + "/slice.json");
    if (!in) {
      *error = "'" + dir + "' holds no slice.json (run with --shard I/N --out " + dir + ")";
      return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Text that is not JSON gives a discarded value here, and the first at() on it throws, so one
    // catch covers broken text, missing keys and wrong types.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    SliceInfo s;
    try {
      s.shard = j.at("shard").get<int>();
      s.shards = j.at("of").get<int>();
      s.sessions = j.at("sessions").get<int>();
      s.seed = j.at("seed").get<uint64_t>();
      s.labels = j.at("runs").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception&) {
      *error = "'" + dir + "/slice.json' is not a slice description";
      return std::nullopt;
    }
    // One label means a single run and two a comparison; FileName and Publish know no other case.
    // A shard equal to the number of shards is out of range, as counting starts at 0.
    if (s.shards < 1 || s.shard < 0 || s.shard >= s.shards || s.labels.empty() || s.labels.size() > 2) {
      *error = "'" + dir + "/slice.json' is not a slice description";
      return std::nullopt;
    }
    return s;
  }
  // The shard is left out because it is what differs between slices of one run. The labels are
  // compared in order, so a comparison with A and B swapped is another run.
  bool SameRun(const SliceInfo& o) const {
    return shards == o.shards && sessions == o.sessions && seed == o.seed && labels == o.labels;
  }
};

// Records from JSON lines; false, with *error, on a line that is not one.
bool ReadRecords(const std::string& text, const std::string& origin, std::vector<SessionRecord>* records,
                 std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines are skipped but counted, so the number in the error matches the line in the
    // file.
    ++number;
    if (line.empty()) continue;
    auto record = SessionRecord::FromJsonLine(line);
    if (!record) {
      *error = origin + ":" + std::to_string(number) + ": not a session record";
      return false;
    }
    records->push_back(std::move(*record));
  }
  return true;
}

// *ok says whether the file could be opened. An empty file is therefore fine and simply adds no
// records.
std::string ReadAll(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 0, or 1 (with a line naming the shortfall) when sessions are missing.
int Complete(const Run& run, int sessions) {
  const int got = static_cast<int>(run.records.size());
  if (got == sessions) return 0;
  std::fprintf(stderr, "stunt_game simulate: %s: %d of %d sessions came back\n", run.label.c_str(), got, sessions);
  return 1;
}

// The report of whole runs: report.txt (what is printed), the CSV and JSON
// lines of every run, report.html. The same records and seed give the same
// bytes however the sessions were spread.
// The output folder, made with its parents; false (and a line on stderr) when it cannot be.
bool MakeOutputFolder(const std::string& dir) {
  // A folder that already exists is no error, and the error_code overload reports a failure here
  // instead of throwing.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) return true;
  std::fprintf(stderr, "stunt_game simulate: cannot create '%s': %s\n", dir.c_str(), ec.message().c_str());
  return false;
}

// Prints the summary and writes all the files of whole runs, wherever their records came from. A
// failed write does not stop the others; it makes the exit code 1, as does a run whose number of
// sessions is not the one asked for.
int Publish(std::vector<Run>& runs, int sessions, uint64_t seed, const std::string& out) {
  for (Run& run : runs) {
    // Records gathered from ranks or slices arrive grouped by their source. Sorting by index gives
    // the same order however the sessions were spread.
    std::sort(run.records.begin(), run.records.end(),
              [](const SessionRecord& a, const SessionRecord& b) { return a.index < b.index; });
  }
  std::vector<SimulationReport> reports;
  for (Run& run : runs) reports.emplace_back(run.label, run.records);
  // These pointers go into `reports`, so it has to be full by now: a later emplace_back could move
  // its elements and leave them dangling.
  std::vector<const SimulationReport*> all;
  for (const SimulationReport& r : reports) all.push_back(&r);
  std::string text;
  for (const SimulationReport& r : reports) text += r.Summary() + (reports.size() > 1 ? "\n" : "");
  std::optional<PairedComparison> paired;
  if (reports.size() == 2) {
    paired = SimulationReport::Pair(reports[0], reports[1], seed);
    text += SimulationReport::Compare(reports[0], reports[1], *paired);
  }
  std::printf("%s", text.c_str());
  bool written = SimulationReport::WriteFile(out + "/report.txt", text);
  std::string names;
  for (size_t i = 0; i < reports.size(); ++i) {
    // The write stands to the left of &&, so it still takes place when an earlier one has failed.
    written =
        SimulationReport::WriteFile(out + "/" + FileName(i, reports.size(), "csv"), reports[i].Csv(all)) && written;
    written =
        SimulationReport::WriteFile(out + "/" + FileName(i, reports.size(), "jsonl"), reports[i].Jsonl()) && written;
    names += FileName(i, reports.size(), "csv") + ", " + FileName(i, reports.size(), "jsonl") + ", ";
  }
  written = HtmlReport::Write(out + "/report.html", all, paired ? &*paired : nullptr) && written;
  for (const Run& run : runs) {
    if (run.wallSeconds <= 0.0) continue;
    // The run's position is worked out from its address; `reports` was filled in the same order,
    // so the same index fits both.
    const SimulationReport& r = reports[static_cast<size_t>(&run - runs.data())];
    const double minutes = r.PlayedMinutes();
    // 6 s of wall time for 1200 simulated minutes is 1000 * 6 / 1200 = 5 ms a minute.
    std::printf("speed: %.0f simulated minutes in %.2f s wall (%.3f ms wall per simulated minute)\n", minutes,
                run.wallSeconds, minutes > 0.0 ? 1000.0 * run.wallSeconds / minutes : 0.0);
    // An empty list has no largest element and no mean, so it has to be ruled out before both.
    if (!run.workerIdleSeconds.empty()) {
      const std::vector<double>& idle = run.workerIdleSeconds;
      double sum = 0.0;
      for (const double s : idle) sum += s;
      const double most = *std::max_element(idle.begin(), idle.end());
      std::printf("workers: %zu, idle at the end of the run: most %.3f s (%.1f %% of the wall time), mean %.3f s\n",
                  idle.size(), most, 100.0 * most / run.wallSeconds, sum / static_cast<double>(idle.size()));
    }
  }
  // `names` ends with a comma and a space, which is why report.html follows it directly in the
  // format.
  std::printf("wrote %s in %s: report.txt, %sreport.html\n", written ? "all" : "part", out.c_str(), names.c_str());
  int status = written ? 0 : 1;
  // The worst status wins, and Complete is called for each run, so a shortfall in either one is
  // printed.
  for (const Run& run : runs) status = std::max(status, Complete(run, sessions));
  return status;
}

// Joins slice folders into the report a single whole run would give. All checks on the slices come
// before the output folder is made, so a refused merge writes nothing. mergeDirs must hold at
// least one folder, as slices.front() relies on it.
int Merge(const SimulateOptions& options) {
  std::string error;
  std::vector<SliceInfo> slices;
  std::vector<Run> runs;
  std::set<int> seen;
  for (const std::string& dir : options.mergeDirs) {
    auto slice = SliceInfo::Read(dir, &error);
    if (!slice) {
      std::fprintf(stderr, "stunt_game simulate merge: %s\n", error.c_str());
      return 2;
    }
    if (!slices.empty() && !slice->SameRun(slices.front())) {
      std::fprintf(stderr, "stunt_game simulate merge: '%s' is a slice of another run than '%s'\n", dir.c_str(),
                   options.mergeDirs.front().c_str());
      return 2;
    }
    // insert() reports false for a shard already in the set, which catches both a folder named
    // twice and two folders of the same slice.
    if (!seen.insert(slice->shard).second) {
      std::fprintf(stderr, "stunt_game simulate merge: slice %d/%d is given twice\n", slice->shard, slice->shards);
      return 2;
    }
    // The first slice sets the runs and their order; SameRun has made sure that each later one has
    // the same labels, so index i means the same run in all folders.
    if (runs.empty()) {
      for (const std::string& label : slice->labels) runs.push_back({label, {}, 0.0, {}});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
      const std::string path = dir + "/" + FileName(i, runs.size(), "jsonl");
      bool ok = false;
      const std::string text = ReadAll(path, &ok);
      if (!ok) {
        std::fprintf(stderr, "stunt_game simulate merge: cannot read '%s'\n", path.c_str());
        return 2;
      }
      if (!ReadRecords(text, path, &runs[i].records, &error)) {
        std::fprintf(stderr, "stunt_game simulate merge: %s\n", error.c_str());
        return 2;
      }
    }
    slices.push_back(*slice);
  }
  const SliceInfo& first = slices.front();
  for (Run& run : runs) {
    // Each session once, and only sessions of the run: a slice file edited or
    // copied into another folder is refused, not counted twice.
    std::sort(run.records.begin(), run.records.end(),
              [](const SessionRecord& a, const SessionRecord& b) { return a.index < b.index; });
    // After the sort equal indices are neighbours, so a look at the previous record finds every
    // duplicate.
    for (size_t i = 0; i < run.records.size(); ++i) {
      const int index = run.records[i].index;
      if (index < 0 || index >= first.sessions || (i > 0 && run.records[i - 1].index == index)) {
        std::fprintf(stderr, "stunt_game simulate merge: %s: session %d is %s\n", run.label.c_str(), index,
                     index < 0 || index >= first.sessions ? "not a session of the run" : "in the slices twice");
        return 2;
      }
    }
  }
  // The numbers in `seen` are distinct and lie between 0 and shards - 1, so the right count means
  // that none is missing. With slices 0 and 2 of 4 the message names "1, 3".
  if (static_cast<int>(seen.size()) != first.shards) {
    std::string missing;
    for (int s = 0; s < first.shards; ++s) {
      if (!seen.count(s)) missing += (missing.empty() ? "" : ", ") + std::to_string(s);
    }
    std::fprintf(stderr, "stunt_game simulate merge: slices %s of %d are missing\n", missing.c_str(), first.shards);
    return 2;
  }
  if (!MakeOutputFolder(options.outDir)) return 2;
  // A slice that came back with too few sessions is not refused above; Publish still writes the
  // report, names the shortfall and returns 1.
  return Publish(runs, first.sessions, first.seed, options.outDir);
}

}  // namespace

int RunSimulateCommand(const SimulateOptions& options) {
  // Merging plays no sessions, so it is done before this process joins a cluster.
  if (options.Merging()) return Merge(options);
  std::string error;
  auto cluster = Cluster::Join(&error);
  if (!cluster) {
    std::fprintf(stderr, "stunt_game simulate: %s\n", error.c_str());
    return 2;
  }
  // In an MPI run the rank itself serves as the shard number, which leaves no room for one from
  // the options. Every rank returns 2, but only rank 0 says why.
  if (cluster->Distributed() && (options.Sharded() || options.trace)) {
    if (cluster->rank() == 0) {
      std::fprintf(stderr, "stunt_game simulate: --shard and --trace do not go with an MPI run\n");
    }
    return 2;
  }
  for (const std::string& remote : {options.remotePath, options.compareA, options.compareB}) {
    // The warnings once for the run, not once per MPI rank.
    if (!remote.empty() && !input_files::CheckRemoteFile(remote, "stunt_game simulate", &error, cluster->rank() == 0)) {
      std::fprintf(stderr, "stunt_game simulate: %s\n", error.c_str());
      return 2;
    }
  }
  const std::string modelPath = options.playerPath.empty() ? PlayerModel::DefaultPath() : options.playerPath;
  std::vector<std::string> modelWarnings;
  const auto model = PlayerModel::Load(modelPath, &error, &modelWarnings);
  if (!model) {
    std::fprintf(stderr, "stunt_game simulate: %s\n", error.c_str());
    return 2;
  }
  for (const std::string& warning : cluster->rank() == 0 ? modelWarnings : std::vector<std::string>{}) {
    std::fprintf(stderr, "stunt_game simulate: warning: %s\n", warning.c_str());
  }
  if (!MakeOutputFolder(options.outDir)) return 2;
  // The files of the run are checked before it starts: a folder in the way
  // would only be found after every session had been played.
  const size_t runCount = options.Comparing() ? 2 : 1;
  // This list has to match what Publish writes, including the A- and B- prefixes that depend on
  // the number of runs.
  std::vector<std::string> outputs{"report.txt", "report.html"};
  for (size_t i = 0; i < runCount; ++i) {
    outputs.push_back(FileName(i, runCount, "csv"));
    outputs.push_back(FileName(i, runCount, "jsonl"));
  }
  std::error_code ec;
  for (const std::string& name : outputs) {
    const std::filesystem::path file = std::filesystem::path(options.outDir) / name;
    // A name that does not exist yet gives false and does not throw, so only a folder standing
    // where a file has to go is refused.
    if (std::filesystem::is_directory(file, ec)) {
      std::fprintf(stderr, "stunt_game simulate: cannot write '%s': it is a folder\n", file.string().c_str());
      return 2;
    }
  }
  SimulationRunner::Setup setup;
  setup.model = *model;
  setup.seed = options.seed;
  setup.sessions = options.sessions;
  setup.workers = options.workers > 0 ? options.workers : SimulationRunner::DefaultWorkers();
  if (options.workers == 0 && cluster->Distributed()) {
    // Ranks that share a machine share its cores.
    if (const char* local = std::getenv("OMPI_COMM_WORLD_LOCAL_SIZE")) {
      // With 16 workers by default and 4 ranks on the machine each rank gets 4. The inner max
      // keeps a value that atoi reads as 0 from being divided by, and the outer one leaves at
      // least one worker when there are more ranks than cores.
      setup.workers = std::max(1, setup.workers / std::max(1, std::atoi(local)));
    }
  }
  setup.trace = options.trace;
  // A trace is played by one worker, whatever count was asked for.
  if (setup.trace) setup.workers = 1;
  setup.shard = cluster->Distributed() ? cluster->rank() : options.shard;
  setup.shards = cluster->Distributed() ? cluster->size() : options.shards;

  // The remote paths double as the names of the runs, in the reports and in slice.json, where
  // Merge compares them.
  const std::vector<std::string> labels = options.Comparing()
                                              ? std::vector<std::string>{options.compareA, options.compareB}
                                              : std::vector<std::string>{options.remotePath};
  std::string prefix = "simulate: ";
  if (setup.shards > 1) {
    prefix = "simulate " + std::string(cluster->Distributed() ? "rank " : "slice ") + std::to_string(setup.shard) +
             "/" + std::to_string(setup.shards) + ": ";
  }
  // The total covers this slice or rank only, for both runs of a comparison: 250 sessions in the
  // slice make 500.
  Progress progress(!options.quiet && !options.trace && cluster->rank() == 0,
                    static_cast<int>(labels.size()) * SimulationRunner::SessionsInSlice(setup), prefix);
  // The callback holds a reference, so `progress` has to outlive the runs below.
  setup.sessionsDone = [&progress](int n) { progress.Add(n); };
  setup.stopRequested = [] { return g_stopSignal != 0; };
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction oldInt {};
  struct sigaction oldTerm {};
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);

  std::vector<Run> runs;
  bool stopped = false;
  for (size_t i = 0; i < labels.size() && !stopped; ++i) {
    // Both runs of a comparison start from the same copy, with the same seed, session count and
    // slice; only the remote file and the scratch folder differ.
    SimulationRunner::Setup one = setup;
    one.remotePath = labels[i];
    one.scratchDir = ScratchDir(options.outDir, labels.size() == 1 ? "run" : i == 0 ? "a" : "b");
    const auto start = std::chrono::steady_clock::now();
    SimulationRunner::Result result = SimulationRunner::Run(one);
    stopped = result.stopped;
    runs.push_back({labels[i], std::move(result.records),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    std::move(result.workerIdleSeconds)});
  }
  // The former handlers come back once the playing is over. Nothing polls the flag from here on,
  // so with ours still in place Ctrl-C during the report would have no effect.
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  // Every rank learns whether any rank was stopped, so none waits for the others' records.
  if (cluster->Max(stopped ? 1 : 0) != 0) {
    if (cluster->rank() == 0) std::fprintf(stderr, "stunt_game simulate: stopped; no report written\n");
    // A rank that received no signal itself still has 0 in the flag and returns 130.
    return StoppedExit();
  }

  if (setup.shards > 1 && !cluster->Distributed()) {
    // A slice gets no report of its own, only what Merge needs. The session count stored is the
    // whole run's, so that Merge can tell which indices belong to it.
    SliceInfo slice{setup.shard, setup.shards, options.sessions, options.seed, labels};
    bool written = SimulationReport::WriteFile(options.outDir + "/slice.json", slice.ToJson().dump() + "\n");
    int got = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      const SimulationReport report(runs[i].label, runs[i].records);
      written = SimulationReport::WriteFile(options.outDir + "/" + FileName(i, runs.size(), "jsonl"), report.Jsonl()) &&
                written;
      got += static_cast<int>(runs[i].records.size());
    }
    const int expected = static_cast<int>(runs.size()) * SimulationRunner::SessionsInSlice(setup);
    std::printf(
        "simulate: slice %d/%d: %d of %d sessions in %s; join the slices with: stunt_game simulate merge DIR...\n",
        setup.shard, setup.shards, got, expected, options.outDir.c_str());
    if (got != expected) std::fprintf(stderr, "stunt_game simulate: sessions of this slice are missing\n");
    return written && got == expected ? 0 : 1;
  }

  if (cluster->Distributed()) {
    // Each run's records travel to rank 0 as JSON lines, one part per rank.
    for (Run& run : runs) {
      const SimulationReport mine(run.label, std::move(run.records));
      // All ranks have the same labels and so make the same number of Gather calls in the same
      // order, as a collective call requires.
      const std::vector<std::string> parts = cluster->Gather(mine.Jsonl());
      // The parts hold the records of all ranks, so anything still left here would be counted
      // twice on rank 0.
      run.records.clear();
      for (size_t r = 0; r < parts.size(); ++r) {
        // A part that cannot be read does not end the command: the error is printed, the lines
        // before the bad one are kept, and Publish reports the missing sessions with exit code 1.
        if (!ReadRecords(parts[r], "rank " + std::to_string(r), &run.records, &error)) {
          std::fprintf(stderr, "stunt_game simulate: %s\n", error.c_str());
        }
      }
    }
    // The other ranks are done once their records are sent; whether sessions are missing shows
    // only in rank 0's exit code.
    if (cluster->rank() != 0) return 0;
  }
  return Publish(runs, options.sessions, options.seed, options.outDir);
}

}  // namespace stunt
