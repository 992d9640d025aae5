#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/simulate/player_model.h"
#include "app/simulate/session_record.h"

namespace stunt {

class Transcript;

// Runs simulated sessions. Sessions are grouped by player: player p (seed
// S + p) launches the game `sessionsPerPlayer` times on one save of its own,
// so its sessions are numbered 1, 2, 3… as the game counts them; session i of
// the run is launch i % L + 1 of player i / L. Players are independent, so
// they run in worker processes (forked: the game's process-wide state allows
// one engine per process at a time), and the records come back in session
// order whatever the number of workers. A run may be one slice of many
// (`shard` of `shards`): it then plays the players p with p % shards == shard,
// and the slices' records together are those of the whole run.
class SimulationRunner {
 public:
  struct Setup {
    PlayerModel model;
    std::string remotePath;
    uint64_t seed = 1;
    int sessions = 1;
    int workers = 1;
    std::string scratchDir;  // the workers' records (and the saves when saveRoot is ""); made and removed here
    // Where the players' saves go; "" lets Run pick a folder in memory (and
    // remove it), or the scratch folder when there is none.
    std::string saveRoot;
    bool trace = false;  // print each session's transcript
    int shard = 0;
    int shards = 1;
    // Called in this process as sessions finish in the workers (with how many more).
    std::function<void(int)> sessionsDone;
    // Polled while the workers run: true stops them (their sessions are lost).
    std::function<bool()> stopRequested;
  };

  struct Result {
    std::vector<SessionRecord> records;
    bool stopped = false;  // stopRequested said so; the scratch folder is gone all the same
    // Per worker, the seconds between its last player and the end of the
    // last worker's (empty when stopped or when a worker failed).
    std::vector<double> workerIdleSeconds;
  };

  // The slice's sessions, in session order. A worker that fails leaves its
  // sessions out, with an error line.
  static Result Run(const Setup& setup);

  // Sessions of the whole run that fall in the setup's slice.
  static int SessionsInSlice(const Setup& setup);

  // The sessions of one player, in this process; with a transcript that
  // observes every frame (for checks against what the sessions showed).
  static std::vector<SessionRecord> RunPlayer(const Setup& setup, int player, Transcript* transcript = nullptr);

  static int Players(const Setup& setup);
  static int DefaultWorkers();
};

}  // namespace stunt
