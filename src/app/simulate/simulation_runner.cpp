#include "app/simulate/simulation_runner.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <thread>

#include "app/game_host.h"
#include "app/program_options.h"
#include "app/simulate/ad_network_model.h"
#include "app/simulate/ad_observer.h"
#include "app/simulate/session_player.h"
#include "app/transcript.h"
#include "platform/device/pref_ring.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

uint64_t PlayerSeed(const SimulationRunner::Setup& setup, int player) {
  return setup.seed + static_cast<uint64_t>(player);
}

std::string WorkerFile(const SimulationRunner::Setup& setup, int worker) {
  return setup.scratchDir + "/worker-" + std::to_string(worker) + ".jsonl";
}

// The next player to run, in memory shared by the workers: each takes the next
// one whenever it is free, so players that take longer than others never leave
// one worker with a queue while the rest idle. Every player's sessions depend
// on its seed only, and the records are put in order at the end, so the split
// changes nothing in the results. Each worker also notes when it ran out of
// players (monotonic clock, shared by all processes), so the run can say how
// long each one idled before the last finished.
struct alignas(std::atomic<int64_t>) PlayerQueue {
  std::atomic<int> next{0};
  int workers = 0;
  // Each worker's finish time follows the queue in the same mapping.
  std::atomic<int64_t>& FinishedNs(int worker) { return reinterpret_cast<std::atomic<int64_t>*>(this + 1)[worker]; }
};
static_assert(std::atomic<int>::is_always_lock_free, "the player queue is shared between processes");
static_assert(std::atomic<int64_t>::is_always_lock_free, "the finish times are shared between processes");

size_t PlayerQueueBytes(int workers) {
  return sizeof(PlayerQueue) + static_cast<size_t>(std::max(0, workers)) * sizeof(std::atomic<int64_t>);
}

PlayerQueue* SharedPlayerQueue(int workers) {
  void* page = mmap(nullptr, PlayerQueueBytes(workers), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return nullptr;
  auto* queue = new (page) PlayerQueue();
  queue->workers = workers;
  for (int w = 0; w < workers; ++w) new (&queue->FinishedNs(w)) std::atomic<int64_t>(0);
  return queue;
}

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A folder in memory (tmpfs) for the players' saves, or "" when there is none
// with room to spare. The saves live only while their player plays, but every
// checkpoint and close of a save on disk waits for an fsync: on a disk that is
// most of a session's wall time, and in memory it is nothing. What the game
// does is the same. A save with its log stays under 1 MB; a worker is given
// 16 MB of room, so a small tmpfs never fills and fails the store's writes.
std::string MemorySaveRoot(int workers) {
  struct statfs fs {};
  if (statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC || access("/dev/shm", W_OK | X_OK) != 0) return {};
  const auto room = static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_bsize);
  if (room < static_cast<unsigned long long>(std::max(1, workers)) * (16ULL << 20)) return {};
  char name[] = "/dev/shm/stunt-simulate-XXXXXX";
  if (mkdtemp(name) == nullptr) return {};
  return name;
}

std::string SaveRoot(const SimulationRunner::Setup& setup) {
  return setup.saveRoot.empty() ? setup.scratchDir : setup.saveRoot;
}

// The players of the setup's slice.
std::vector<int> SlicePlayers(const SimulationRunner::Setup& setup) {
  std::vector<int> players;
  const int shards = std::max(1, setup.shards);
  for (int p = setup.shard; p < SimulationRunner::Players(setup); p += shards) players.push_back(p);
  return players;
}

// A child process: its players, one record per line, and a byte on `done`
// for each finished session. Without a shared queue each worker takes every
// workers-th player of the slice.
[[noreturn]] void RunWorker(const SimulationRunner::Setup& setup, int worker, int workers, PlayerQueue* queue,
                            int done) {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::ofstream out(WorkerFile(setup, worker));
  const std::vector<int> players = SlicePlayers(setup);
  const auto count = static_cast<int>(players.size());
  const auto next = [queue, workers](int i) { return queue ? queue->next.fetch_add(1) : i + workers; };
  for (int i = queue ? queue->next.fetch_add(1) : worker; i < count; i = next(i)) {
    for (const SessionRecord& record : SimulationRunner::RunPlayer(setup, players[static_cast<size_t>(i)])) {
      out << record.ToJsonLine() << '\n';
      const char byte = 1;
      if (write(done, &byte, 1) < 0) {
        // Nobody is counting; the records still go to the file.
      }
    }
  }
  out.close();
  if (queue && worker < queue->workers) queue->FinishedNs(worker).store(MonotonicNs());
  std::fflush(nullptr);
  _exit(out ? 0 : 1);
}

// How long each worker waited, once out of players, for the last to finish.
std::vector<double> IdleAtTheEnd(PlayerQueue& queue, int workers) {
  std::vector<double> idle;
  int64_t last = 0;
  for (int w = 0; w < workers; ++w) last = std::max(last, queue.FinishedNs(w).load());
  for (int w = 0; w < workers; ++w) {
    const int64_t finished = queue.FinishedNs(w).load();
    if (finished == 0) return {};  // a worker that failed says nothing about the split
    idle.push_back(static_cast<double>(last - finished) / 1e9);
  }
  return idle;
}

}  // namespace

int SimulationRunner::DefaultWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

int SimulationRunner::Players(const Setup& setup) {
  const int perPlayer = std::max(1, setup.model.sessionsPerPlayer);
  return (setup.sessions + perPlayer - 1) / perPlayer;
}

std::vector<SessionRecord> SimulationRunner::RunPlayer(const Setup& setup, int player, Transcript* transcript) {
  const int perPlayer = std::max(1, setup.model.sessionsPerPlayer);
  const uint64_t seed = PlayerSeed(setup, player);
  ProgramOptions program;
  program.saveFolder = SaveRoot(setup) + "/player-" + std::to_string(player);
  program.saveGiven = true;
  program.seed = seed;
  program.quiet = true;
  program.remotePath = setup.remotePath;
  std::error_code ec;
  PrefRing::RemoveLogsUnder(program.saveFolder);
  std::filesystem::remove_all(program.saveFolder, ec);

  Random rng(seed * 0x9e3779b97f4a7c15ULL + 0x51ULL);
  // Without a trace nobody reads the session's transcript: it follows nothing.
  std::optional<Transcript> own;
  if (transcript == nullptr && setup.trace) {
    own.emplace(false, "");
  } else if (transcript == nullptr) {
    own.emplace(Transcript::Unrecorded{});
  }
  GameHost host(program, transcript ? *transcript : *own);
  std::vector<SessionRecord> records;
  for (int launch = 0; launch < perPlayer; ++launch) {
    const int index = player * perPlayer + launch;
    if (index >= setup.sessions) break;
    SessionRecord record;
    record.index = index;
    record.player = player;
    record.sessionNumber = launch + 1;
    record.seed = seed;
    AdNetworkModel network(setup.model, rng);
    AdObserver observer(record, network);
    host.SetOnline(true);
    std::string error;
    if (!host.Boot(&error)) {
      Log::Error("Simulation: session " + std::to_string(index) + " did not start: " + error);
      records.push_back(record);
      continue;
    }
    observer.Attach(host.engine());
    SessionPlayer session(host, setup.model, rng, observer, record);
    session.Run(transcript ? transcript : setup.trace ? &*own : nullptr);
    records.push_back(std::move(record));
  }
  PrefRing::RemoveLogsUnder(program.saveFolder);
  std::filesystem::remove_all(program.saveFolder, ec);
  return records;
}

int SimulationRunner::SessionsInSlice(const Setup& setup) {
  const int perPlayer = std::max(1, setup.model.sessionsPerPlayer);
  int sessions = 0;
  for (const int p : SlicePlayers(setup)) sessions += std::clamp(setup.sessions - p * perPlayer, 0, perPlayer);
  return sessions;
}

SimulationRunner::Result SimulationRunner::Run(const Setup& given) {
  std::error_code ec;
  std::filesystem::create_directories(given.scratchDir, ec);
  Setup setup = given;
  const int players = static_cast<int>(SlicePlayers(setup).size());
  const int workers = std::clamp(setup.workers, 1, std::max(1, players));
  if (setup.saveRoot.empty()) setup.saveRoot = MemorySaveRoot(workers);
  PlayerQueue* queue = SharedPlayerQueue(workers);
  int done[2] = {-1, -1};
  if (pipe(done) != 0) Log::Error("Simulation: no progress pipe; sessions are counted at the end");
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (done[0] >= 0) close(done[0]);
      RunWorker(setup, w, workers, queue, done[1]);
    }
    if (pid < 0) {
      Log::Error("Simulation: cannot start worker " + std::to_string(w));
      continue;
    }
    children.push_back(pid);
  }
  if (done[1] >= 0) close(done[1]);
  Result result;
  // Count finished sessions until every worker has closed its end of the pipe.
  const auto stopRequested = [&] { return setup.stopRequested && setup.stopRequested(); };
  while (done[0] >= 0 && !result.stopped) {
    if (stopRequested()) {
      result.stopped = true;
      break;
    }
    pollfd fd{done[0], POLLIN, 0};
    const int ready = poll(&fd, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char bytes[256];
    const ssize_t n = read(done[0], bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (setup.sessionsDone) setup.sessionsDone(static_cast<int>(n));
  }
  if (done[0] >= 0) close(done[0]);
  if (result.stopped) {
    for (const pid_t child : children) kill(child, SIGKILL);
  }
  for (size_t w = 0; w < children.size(); ++w) {
    int status = 0;
    while (waitpid(children[w], &status, 0) < 0 && errno == EINTR) {
    }
    if (!result.stopped && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      Log::Error("Simulation: worker " + std::to_string(w) + " failed; its sessions are missing");
    }
  }
  if (queue) {
    if (!result.stopped) result.workerIdleSeconds = IdleAtTheEnd(*queue, workers);
    munmap(queue, PlayerQueueBytes(workers));
  }
  if (!result.stopped) {
    for (int w = 0; w < workers; ++w) {
      std::ifstream in(WorkerFile(setup, w));
      std::string line;
      while (std::getline(in, line)) {
        if (auto record = SessionRecord::FromJsonLine(line)) result.records.push_back(std::move(*record));
      }
    }
    std::sort(result.records.begin(), result.records.end(),
              [](const SessionRecord& a, const SessionRecord& b) { return a.index < b.index; });
  }
  std::filesystem::remove_all(setup.scratchDir, ec);
  if (setup.saveRoot != given.saveRoot) {
    PrefRing::RemoveLogsUnder(setup.saveRoot);  // killed workers leave their frame logs behind
    std::filesystem::remove_all(setup.saveRoot, ec);
  }
  return result;
}

}  // namespace stunt
