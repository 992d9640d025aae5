#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/pref_ring.h"
#include "platform/device/pref_store.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "stunt-bench-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~BenchFolder() {
    std::error_code ignored;
    PrefRing::RemoveLogsUnder(path_);  // a store not closed cleanly leaves its frame log
    fs::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The sizes of keys the game uses: "TotalEarning", "videoforCar12", "Screen_name_for_inter".
std::vector<std::string> GameLikeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back((i % 2 ? "videoforCar" : "LevelsCompleted_") + std::to_string(i));
  return keys;
}

void Fill(PrefStore& store, const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) store.WriteInt(keys[i], static_cast<std::int32_t>(i));
  store.EndOfFrame();
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void ReportDistribution(benchmark::State& state, std::vector<double> micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = micros.back();
}

void BM_ReadInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = PrefStore::Open(folder.Path());
  const auto keys = GameLikeKeys(200);
  Fill(*store, keys);
  PrefStore::Install(store.get());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrefStore::GetInt(keys[i]));
    i = (i + 1) % keys.size();
  }
  PrefStore::Install(nullptr);
}
BENCHMARK(BM_ReadInt);

void BM_ReadString(benchmark::State& state) {
  auto store = PrefStore::OpenInMemory();
  store->WriteString("Screen_name_for_inter", "main_menu");
  PrefStore::Install(store.get());
  for (auto _ : state) benchmark::DoNotOptimize(PrefStore::GetString("Screen_name_for_inter"));
  PrefStore::Install(nullptr);
}
BENCHMARK(BM_ReadString);

// A changed value: the key is marked for the end-of-frame commit.
void BM_WriteIntChanged(benchmark::State& state) {
  BenchFolder folder;
  auto store = PrefStore::Open(folder.Path());
  const auto keys = GameLikeKeys(200);
  Fill(*store, keys);
  PrefStore::Install(store.get());
  std::int32_t value = 1000;
  std::size_t i = 0;
  for (auto _ : state) {
    PrefStore::SetInt(keys[i], ++value);
    i = (i + 1) % keys.size();
  }
  store->EndOfFrame();  // after the timed loop
  PrefStore::Install(nullptr);
}
BENCHMARK(BM_WriteIntChanged);

void BM_WriteIntUnchanged(benchmark::State& state) {
  BenchFolder folder;
  auto store = PrefStore::Open(folder.Path());
  const auto keys = GameLikeKeys(200);
  Fill(*store, keys);
  PrefStore::Install(store.get());
  std::size_t i = 0;
  for (auto _ : state) {
    PrefStore::SetInt(keys[i], static_cast<std::int32_t>(i));
    i = (i + 1) % keys.size();
  }
  PrefStore::Install(nullptr);
}
BENCHMARK(BM_WriteIntUnchanged);

// One frame: N keys changed, then the end-of-frame commit.
void BM_EndOfFrameCommit(benchmark::State& state) {
  BenchFolder folder;
  auto store = PrefStore::Open(folder.Path());
  const auto keys = GameLikeKeys(200);
  Fill(*store, keys);
  const int changed = static_cast<int>(state.range(0));
  std::vector<double> micros;
  std::int32_t value = 0;
  for (auto _ : state) {
    ++value;
    for (int k = 0; k < changed; ++k) store->WriteInt(keys[static_cast<std::size_t>(k * 7)], value);
    const auto start = Clock::now();
    store->EndOfFrame();
    micros.push_back(Micros(Clock::now() - start));
  }
  ReportDistribution(state, std::move(micros));
}
BENCHMARK(BM_EndOfFrameCommit)->Arg(1)->Arg(4)->Arg(16);

// Ten minutes of a volume slider dragged at 60 changes a second, frames back
// to back: the checkpointer runs beside them the whole time, so every meeting
// of a checkpoint or log restart with a commit shows up in the maximum.
void BM_SliderDragTenMinutes(benchmark::State& state) {
  constexpr int kFrames = 36000;
  for (auto _ : state) {
    state.PauseTiming();
    BenchFolder folder;
    auto store = PrefStore::Open(folder.Path());
    Fill(*store, GameLikeKeys(200));
    std::vector<double> micros;
    micros.reserve(kFrames);
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) {
      store->WriteFloat("master_volume", static_cast<float>(frame % 1000) / 1000.0f);
      store->WriteInt("Volume", frame % 1000 == 0 ? 1 : 0);
      const auto start = Clock::now();
      store->EndOfFrame();
      micros.push_back(Micros(Clock::now() - start));
    }
    state.PauseTiming();
    state.counters["checkpoints"] = static_cast<double>(store->GetStats().checkpoints);
    state.counters["deferred"] = static_cast<double>(store->GetStats().deferredCommits);
    ReportDistribution(state, std::move(micros));
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SliderDragTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Open200Keys(benchmark::State& state) {
  BenchFolder folder;
  {
    auto store = PrefStore::Open(folder.Path());
    const auto keys = GameLikeKeys(200);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i % 3 == 0) store->WriteString(keys[i], "screen_" + keys[i]);
      if (i % 3 == 1) store->WriteFloat(keys[i], 0.5f);
      if (i % 3 == 2) store->WriteInt(keys[i], static_cast<std::int32_t>(i));
    }
  }
  for (auto _ : state) {
    auto store = PrefStore::Open(folder.Path());
    benchmark::DoNotOptimize(store->Size());
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open200Keys)->Unit(benchmark::kMicrosecond);

// The frame log's share of an open: made, sized, mapped and written once page
// by page (and removed again, as a clean close does).
void BM_FrameLogOpen(benchmark::State& state) {
  BenchFolder folder;
  PrefStore::Open(folder.Path()).reset();
  const std::string save = (std::filesystem::path(folder.Path()) / PrefStore::kFileName).string();
  for (auto _ : state) {
    std::string reason;
    auto ring = PrefRing::Open(save, &reason);
    if (!ring) state.SkipWithError(reason.c_str());
    state.PauseTiming();
    if (ring) ring->Close(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameLogOpen)->Unit(benchmark::kMicrosecond);

// What each open of a log on tmpfs adds to look for orphans: a tmpfs folder
// holding the logs of `range(0)` killed saves that are still there (each one
// opened, locked, read and its save looked up, none removed).
void BM_FrameLogOrphanSweep(benchmark::State& state) {
  std::string pattern = "/dev/shm/stunt-bench-logs-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  const std::string logs = pattern;
  PrefRing::SetTmpfsFolderForTesting(logs);
  BenchFolder folder;
  for (int save = 0; save < state.range(0); ++save) {
    auto store = PrefStore::Open((fs::path(folder.Path()) / std::to_string(save)).string());
    store->WriteInt("TotalEarning", save);
    store->EndOfFrame();
    store->Abandon();  // killed: its log stays, and its save is still there
  }
  int removed = 0;
  for (auto _ : state) removed += PrefRing::RemoveOrphanedLogs(logs);
  state.counters["removed"] = removed;
  PrefRing::SetTmpfsFolderForTesting("/dev/shm");
  std::error_code ignored;
  fs::remove_all(logs, ignored);
}
BENCHMARK(BM_FrameLogOrphanSweep)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stunt
