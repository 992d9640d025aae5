#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stunt {

// What `stunt_game simulate` is asked for.
struct SimulateOptions {
  int sessions = 100;
  std::string remotePath;  // --remote FILE: the remote values to try
  std::string playerPath;  // --player FILE (default config/player_model.json)
  uint64_t seed = 1;
  std::string outDir = "simulate-out";
  int workers = 0;  // 0: one per core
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

  // "simulate --sessions N --remote FILE [--player FILE] [--seed S] [--out DIR] [--workers K]"
  // or "simulate --compare A.json B.json --sessions N …" or
  // "simulate merge DIR… [--out DIR] [--quiet]".
  static std::optional<SimulateOptions> Parse(int argc, const char* const* argv, std::string* error);
  static const char* Usage();
};

}  // namespace stunt
