#include <benchmark/benchmark.h>
#include <malloc.h>

#include "platform/engine/component_arena.h"
#include "platform/engine/engine.h"

namespace stunt {
namespace {

struct Spinner : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// One frame with 1,000 active components; the per-component figure is the
// Update dispatch cost (items = components updated).
void BM_FrameWith1000Components(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.CreateObject("o")->AddComponent<Spinner>();
  engine.Frame();
  for (auto _ : state) engine.Frame(0.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Components);

// The same frame at 1,000, 10,000 and 100,000 objects with one component
// each: how the per-component Update dispatch cost grows once the objects
// and components no longer fit in the caches (items = components updated).
// `bytes_per_object` is the memory one object with its component takes: what
// the heap grew by (the object, its handles and list entries) plus the
// component arena's slots taken (its slabs outlive a run, so a run after the
// first takes slots without growing the heap).
void BM_FrameWithComponents(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Engine engine;
  const ComponentArena& arena = ComponentArena::Shared();
  const size_t heapBefore = mallinfo2().uordblks;
  const size_t slabsBefore = arena.SlabCount();
  const size_t slotsBefore = arena.LiveBytes();
  for (int i = 0; i < count; ++i) engine.CreateObject("o")->AddComponent<Spinner>();
  engine.Frame();
  const size_t heap =
      mallinfo2().uordblks - heapBefore - (arena.SlabCount() - slabsBefore) * ComponentArena::kSlabBytes;
  const size_t bytes = heap + (arena.LiveBytes() - slotsBefore);
  for (auto _ : state) engine.Frame(0.0);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_object"] = static_cast<double>(bytes) / count;
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Arg(100000);

// A menu-like scene: 100 active components under 10,000 on hidden panels.
// The frame costs what the active ones cost; the hidden ones are not walked
// (items = active components updated).
void BM_FrameWithHiddenPanels(benchmark::State& state) {
  Engine engine;
  GameObject* hidden = engine.CreateObject("hidden");
  hidden->SetActive(false);
  for (int i = 0; i < 10000; ++i) engine.CreateObject("panel", hidden)->AddComponent<Spinner>();
  for (int i = 0; i < 100; ++i) engine.CreateObject("o")->AddComponent<Spinner>();
  engine.Frame();
  for (auto _ : state) engine.Frame(0.0);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FrameWithHiddenPanels);

// A panel of 100 components shown and hidden once a frame, among 1,000
// active ones: the cost of joining and leaving the hook lists.
void BM_PanelToggle(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 500; ++i) engine.CreateObject("before")->AddComponent<Spinner>();
  GameObject* panel = engine.CreateObject("panel");
  for (int i = 0; i < 100; ++i) engine.CreateObject("item", panel)->AddComponent<Spinner>();
  for (int i = 0; i < 500; ++i) engine.CreateObject("after")->AddComponent<Spinner>();
  engine.Frame();
  bool shown = true;
  for (auto _ : state) {
    shown = !shown;
    panel->SetActive(shown);
    engine.Frame(0.0);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PanelToggle);

// An idle frame of an empty scene.
void BM_IdleFrame(benchmark::State& state) {
  Engine engine;
  engine.Frame();
  for (auto _ : state) engine.Frame(0.0);
}
BENCHMARK(BM_IdleFrame);

Routine Forever() {
  for (;;) co_await NextFrame();
}

// 1,000 routines resumed each frame; items = resumes.
void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  auto* host = engine.CreateObject("host")->AddComponent<Spinner>();
  for (int i = 0; i < 1000; ++i) host->StartRoutine(Forever());
  engine.Frame();
  for (auto _ : state) engine.routines().ResumeDue(), engine.clock().BeginFrame(0.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

// 1,000 repeating timers all due every frame; items = timers run.
void BM_DueTimer(benchmark::State& state) {
  Engine engine;
  auto* host = engine.CreateObject("host")->AddComponent<Spinner>();
  int fired = 0;
  for (int i = 0; i < 1000; ++i) host->InvokeRepeating("tick", 0.0, 1e-6, [&fired] { ++fired; });
  engine.Frame();
  for (auto _ : state) {
    engine.clock().BeginFrame(0.001);
    engine.timers().RunDue();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DueTimer);

}  // namespace
}  // namespace stunt
