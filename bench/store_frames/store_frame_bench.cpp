// The store's share of a frame, frame after frame: every frame writes two keys
// and ends (the frame's commit), as the game does, for as long as asked. Prints
// the median, p99, p99.9 and worst of what the store took per frame, the frames
// over 1 ms, and what the checkpointer did meanwhile.
//
// Two figures per frame: its wall time, and the part the store caused, which
// is the wall time less the time the thread stood ready but waited for a CPU
// (the kernel's run delay, /proc/thread-self/schedstat). On a shared machine a
// frame is now and then preempted for milliseconds by other programs; that is
// not the store's doing, whereas an fsync or a lock wait it causes stays in.
//
//   store_frame_bench [--seconds N | --hour] [--fps F] [--keys K] [--folder DIR]
//
// --fps 60 (the default) paces frames as the game does; --fps 0 runs them with
// no gap at all. The save goes to a fresh folder under the temp directory
// unless --folder names one (it must not hold a save in use).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/pref_ring.h"
#include "platform/device/pref_store.h"
#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the thread went through during a frame (getrusage, read outside the
// timed part): page faults, and the times it gave the CPU up by blocking
// (voluntary) or was preempted (involuntary).
struct FrameNote {
  long minorFaults = 0;
  long majorFaults = 0;
  long voluntary = 0;
  long involuntary = 0;
};

FrameNote ThreadUsage() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return {usage.ru_minflt, usage.ru_majflt, usage.ru_nvcsw, usage.ru_nivcsw};
}

FrameNote Between(const FrameNote& before, const FrameNote& after) {
  return {after.minorFaults - before.minorFaults, after.majorFaults - before.majorFaults,
          after.voluntary - before.voluntary, after.involuntary - before.involuntary};
}

// Frame times by whole microsecond up to 100 ms; the worst frames are kept exactly.
class Histogram {
 public:
  void Add(std::int64_t nanos, std::uint64_t frame, bool held, const FrameNote& note) {
    const std::int64_t micros = nanos / 1000;
    ++counts_[static_cast<std::size_t>(std::min<std::int64_t>(micros, kBuckets - 1))];
    ++total_;
    if (worst_.size() < kWorst || nanos > worst_.back().nanos) {
      worst_.push_back({nanos, frame, held, note});
      std::sort(worst_.begin(), worst_.end(), [](const Worst& a, const Worst& b) { return a.nanos > b.nanos; });
      if (worst_.size() > kWorst) worst_.pop_back();
    }
    if (nanos > 1'000'000) ++(held ? overOneMsHeld_ : overOneMs_);
  }
  // The upper end of the microsecond that holds quantile q.
  double QuantileMicros(double q) const {
    const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(total_ - 1));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      seen += counts_[i];
      if (seen > rank) return static_cast<double>(i + 1);
    }
    return static_cast<double>(kBuckets);
  }
  struct Worst {
    std::int64_t nanos;
    std::uint64_t frame;
    bool held;
    FrameNote note;
  };
  const std::vector<Worst>& WorstFrames() const { return worst_; }
  std::uint64_t Total() const { return total_; }
  std::uint64_t OverOneMs() const { return overOneMs_ + overOneMsHeld_; }
  std::uint64_t OverOneMsHeld() const { return overOneMsHeld_; }

 private:
  static constexpr std::int64_t kBuckets = 100'000;
  static constexpr std::size_t kWorst = 8;
  std::vector<std::uint64_t> counts_ = std::vector<std::uint64_t>(kBuckets, 0);
  std::vector<Worst> worst_;
  std::uint64_t total_ = 0;
  std::uint64_t overOneMs_ = 0;
  std::uint64_t overOneMsHeld_ = 0;
};

// Nanoseconds this thread has waited, runnable, for a CPU (0 when not known).
class RunDelay {
 public:
  RunDelay() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
  ~RunDelay() {
    if (fd_ >= 0) ::close(fd_);
  }
  RunDelay(const RunDelay&) = delete;
  RunDelay& operator=(const RunDelay&) = delete;
  bool Known() const { return fd_ >= 0; }
  std::int64_t Now() const {
    if (fd_ < 0) return 0;
    char text[128];
    const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    text[got] = '\0';
    unsigned long long running = 0, waiting = 0;
    return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? static_cast<std::int64_t>(waiting) : 0;
  }

 private:
  int fd_;
};

void PrintFigures(const char* what, const Histogram& histogram) {
  std::printf("%s: p50 %.0f us  p99 %.0f us  p99.9 %.0f us  max %.3f ms  over 1 ms: %llu (%llu of them held aside)\n",
              what, histogram.QuantileMicros(0.5), histogram.QuantileMicros(0.99), histogram.QuantileMicros(0.999),
              histogram.WorstFrames().front().nanos / 1e6, static_cast<unsigned long long>(histogram.OverOneMs()),
              static_cast<unsigned long long>(histogram.OverOneMsHeld()));
  std::printf("  worst (ms @ frame, h: held aside; page faults minor/major, switches voluntary/involuntary):");
  for (const auto& worst : histogram.WorstFrames()) {
    std::printf(" %.3f@%llu%s(f%ld/%ld s%ld/%ld)", worst.nanos / 1e6, static_cast<unsigned long long>(worst.frame),
                worst.held ? "h" : "", worst.note.minorFaults, worst.note.majorFaults, worst.note.voluntary,
                worst.note.involuntary);
  }
  std::printf("\n");
}

int Usage() {
  std::fprintf(stderr, "usage: store_frame_bench [--seconds N | --hour] [--fps F] [--keys K] [--folder DIR]\n");
  return 2;
}

bool ParseNumber(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && *value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  double fps = 60;
  double keys = 2;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--hour") {
      seconds = 3600;
    } else if (arg == "--seconds" && hasValue) {
      if (!ParseNumber(argv[++i], &seconds)) return Usage();
    } else if (arg == "--fps" && hasValue) {
      if (!ParseNumber(argv[++i], &fps)) return Usage();
    } else if (arg == "--keys" && hasValue) {
      if (!ParseNumber(argv[++i], &keys) || keys < 1) return Usage();
    } else if (arg == "--folder" && hasValue) {
      folder = argv[++i];
    } else {
      return Usage();
    }
  }
  bool ownFolder = false;
  if (folder.empty()) {
    std::string pattern = (fs::temp_directory_path() / "stunt-store-frames-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      return 1;
    }
    folder = pattern;
    ownFolder = true;
  }

  stunt::Log::SetConsoleEnabled(true);
  Histogram histogram;
  Histogram storeCaused;
  RunDelay runDelay;
  std::uint64_t frames = 0;
  stunt::PrefStore::Stats stats;
  {
    auto store = stunt::PrefStore::Open(folder);
    if (!store->Persistent()) {
      std::fprintf(stderr, "cannot open a save in %s\n", folder.c_str());
      return 1;
    }
    std::vector<std::string> names;
    for (int k = 0; k < static_cast<int>(keys); ++k)
      names.push_back(k % 2 ? "Session_time" + std::to_string(k) : "TotalEarning" + std::to_string(k));
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto period = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                                : Clock::duration::zero();
    auto nextReport = start + std::chrono::minutes(10);
    auto nextFrame = start;
    for (auto now = start; now < end; now = Clock::now()) {
      if (period > Clock::duration::zero()) {
        nextFrame += period;
        if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
      }
      const std::uint64_t heldBefore = store->GetStats().heldFrames;
      const FrameNote usageBefore = ThreadUsage();
      const std::int64_t waitedBefore = runDelay.Now();
      const auto before = Clock::now();
      for (std::size_t k = 0; k < names.size(); ++k) {
        store->WriteInt(names[k], static_cast<std::int32_t>(frames * (k + 1)));
      }
      store->EndOfFrame();
      const auto after = Clock::now();
      const std::int64_t waited = runDelay.Now() - waitedBefore;
      const FrameNote note = Between(usageBefore, ThreadUsage());
      const bool held = store->GetStats().heldFrames != heldBefore;
      const std::int64_t wall = std::chrono::duration_cast<std::chrono::nanoseconds>(after - before).count();
      histogram.Add(wall, frames, held, note);
      storeCaused.Add(std::max<std::int64_t>(0, wall - waited), frames, held, note);
      ++frames;
      if (after >= nextReport) {
        nextReport += std::chrono::minutes(10);
        std::fprintf(stderr, "%.0f min: %llu frames, worst %.3f ms\n",
                     std::chrono::duration<double>(after - start).count() / 60, static_cast<unsigned long long>(frames),
                     histogram.WorstFrames().front().nanos / 1e6);
      }
    }
    stats = store->GetStats();
  }
  if (ownFolder) {
    std::error_code ignored;
    stunt::PrefRing::RemoveLogsUnder(folder);  // a store not closed cleanly leaves its frame log
    fs::remove_all(folder, ignored);
  }
  if (frames == 0) return 1;

  std::printf("store share of a frame, %llu frames of %d keys at %s over %.0f s\n",
              static_cast<unsigned long long>(frames), static_cast<int>(keys),
              fps > 0 ? (std::to_string(static_cast<int>(fps)) + " fps").c_str() : "no gap", seconds);
  PrintFigures("wall time", histogram);
  if (runDelay.Known()) PrintFigures("store-caused (wall time less waiting for a CPU)", storeCaused);
  std::printf(
      "commits %llu  frames through the frame log %llu  frames held aside %llu  deferred %llu  checkpoints %llu  log "
      "restarts %llu\n",
      static_cast<unsigned long long>(stats.commits), static_cast<unsigned long long>(stats.loggedFrames),
      static_cast<unsigned long long>(stats.heldFrames), static_cast<unsigned long long>(stats.deferredCommits),
      static_cast<unsigned long long>(stats.checkpoints), static_cast<unsigned long long>(stats.logRestarts));
  return 0;
}
