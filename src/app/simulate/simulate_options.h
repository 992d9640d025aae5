#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  // --compare A.json B.json: both remote files on the same seeds.
  std::string compareA;
  std::string compareB;

  bool Comparing() const { return !compareA.empty(); }

  // "simulate --sessions N --remote FILE [--player FILE] [--seed S] [--out DIR] [--workers K]"
  // or "simulate --compare A.json B.json --sessions N …".
  static std::optional<SimulateOptions> Parse(int argc, const char* const* argv, std::string* error);
  static const char* Usage();
};

}  // namespace stunt
