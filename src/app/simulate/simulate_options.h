#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stunt {
namespace command_line {
class Command;
}

// What `stunt_game simulate` is asked for.
struct SimulateOptions {
  int sessions = 100;
  bool sessionsGiven = false;
  std::string remotePath;  // --remote FILE: the remote values to try
  std::string playerPath;  // --player FILE (default config/player_model.json)
  uint64_t seed = 1;
  std::string outDir = "simulate-out";
  int workers = 0;     // 0: one per core
  bool trace = false;  // --trace: every session's transcript on stdout (one worker)
  bool quiet = false;  // --quiet: no progress line on stderr
  // --shard I/N: only slice I of N (players p with p % N == I); the slice's
  // records go to DIR for `simulate merge`.
  int shard = 0;
  int shards = 1;
  // `simulate merge DIR…`: the slices in these folders, joined into one report.
  std::vector<std::string> mergeDirs;
  // --compare A.json B.json: both remote files on the same seeds.
  std::string compareA;
  std::string compareB;

  bool Comparing() const { return !compareA.empty(); }
  bool Merging() const { return !mergeDirs.empty(); }
  bool Sharded() const { return shards > 1; }

  // Declares `stunt_game simulate`'s flags on its command, and its `merge`
  // subcommand (returned), parsed into this object.
  command_line::Command& AddFlags(command_line::Command& command);
  // What the flags given together do not allow ("--sessions is needed"), ""
  // when they make a run; `merging` when `simulate merge` was chosen.
  std::string Check(bool merging) const;
};

}  // namespace stunt
