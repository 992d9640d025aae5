/*
 * Binds the command lines of `simulate` and `simulate merge` to one SimulateOptions object and
 * refuses combinations that make no run. AddFlags ties the flags to the object's fields, so
 * parsing writes straight into them. Check then judges the filled fields together, so it belongs
 * after parsing. Problems travel as text, and an empty string means there is none.
 */
#include "app/simulate/simulate_options.h"

#include "app/command_line.h"

namespace stunt {
namespace {

// "I/N" with 0 <= I < N <= 100000.
std::string ReadShard(const std::string& text, int* shard, int* shards) {
  const size_t slash = text.find('/');
  uint64_t index = 0;
  uint64_t count = 0;
  // The bounds keep both casts to int below in range. The last test needs both numbers: "3/4"
  // passes and "4/4" does not, while "0/1" passes and means the whole run. A refused text leaves
  // the two outputs untouched.
  if (slash == std::string::npos || !command_line::ReadWholeNumber(text.substr(0, slash), 0, 99999, &index) ||
      !command_line::ReadWholeNumber(text.substr(slash + 1), 1, 100000, &count) || index >= count) {
    return "--shard needs I/N with N from 1 to 100000 and I from 0 to N-1, not '" + text + "'";
  }
  *shard = static_cast<int>(index);
  *shards = static_cast<int>(count);
  return "";
}

}  // namespace

// The callbacks and field pointers refer to this object, so it must stay where it is until parsing
// is over.
command_line::Command& SimulateOptions::AddFlags(command_line::Command& command) {
  command.WholeNumber(
      "--sessions", "N", 1, 10000000,
      [this](uint64_t value) {
        // sessions starts at 100, so its value alone cannot tell Check whether the flag was given.
        sessions = static_cast<int>(value);
        sessionsGiven = true;
      },
      "sessions to play (needed)");
  command.Text("--remote", "FILE", &remotePath, "the remote-configuration values to try, a JSON object");
  command.Repeated(
      "--compare", {"A.json", "B.json"},
      [this](const std::vector<std::string>& files) {
        compareA = files[0];
        compareB = files[1];
        return std::string();
      },
      "play both remote files on the same seeds and report the differences B - A");
  command.Text("--player", "FILE", &playerPath,
               "the player model (default: player_model.json beside the game configuration)");
  command.WholeNumber(
      "--seed", "S", 0, UINT64_MAX, [this](uint64_t value) { seed = value; }, "player p plays seed S + p (default 1)");
  // The help text reads outDir while the flags are being declared, so it shows the default and not
  // a folder parsed later.
  command.Text("--out", "DIR", &outDir, "where the report and the session files go (default " + outDir + ")");
  command.WholeNumber(
      "--workers", "K", 1, 1024, [this](uint64_t value) { workers = static_cast<int>(value); },
      "worker processes (default: one per core)");
  command.Custom(
      "--shard", "I/N", [this](const std::string& text) { return ReadShard(text, &shard, &shards); },
      "play only slice I of N (players p with p % N == I) and leave it in --out for `simulate merge`");
  command.Switch("--quiet", &quiet, "no progress line on stderr");
  command.Switch("--trace", &trace, "print every session's transcript (one worker)");
  command.SetFooter("\nmpirun -n K stunt_game simulate ... plays one slice per rank; rank 0 writes the report.");

  command_line::Command& merge =
      command.AddSubcommand("merge", "join the slices that `simulate --shard I/N` left into the report of the run");
  merge.Positionals("DIR", "", &mergeDirs, "the slices' --out folders, every slice of the run once");
  merge.Text("--out", "DIR", &outDir, "where the report goes (default " + outDir + ")");
  merge.Switch("--quiet", &quiet, "no progress line on stderr");
  return merge;
}

// A merge needs its folders and nothing else, so it returns before the rules of a run.
std::string SimulateOptions::Check(bool merging) const {
  if (merging) return mergeDirs.empty() ? "the slices' folders are needed (the --out DIR of each --shard run)" : "";
  if (!sessionsGiven) return "--sessions is needed";
  if (!Comparing() && remotePath.empty()) return "--remote FILE or --compare A.json B.json is needed";
  if (Comparing() && !remotePath.empty()) return "--remote and --compare do not go together";
  if (trace && Sharded()) return "--trace and --shard do not go together";
  return "";
}

}  // namespace stunt
