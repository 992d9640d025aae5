#include "platform/engine/component_arena.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace stunt {
namespace {

struct Block {
  unsigned char* memory;
  size_t size;
  unsigned char fill;
};

// Every live block still holds its own fill: no two blocks overlap.
void ExpectIntact(const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    for (size_t i = 0; i < b.size; ++i) {
      if (b.memory[i] != b.fill) {
        ADD_FAILURE() << "block of " << b.size << " bytes was overwritten at byte " << i;
        return;
      }
    }
  }
}

TEST(ComponentArenaTest, BlocksOfMixedSizesNeverOverlapThroughFreesAndReuse) {
  // Sizes at and around the slot grain, slot counts that leave a slab's tail
  // unused, the largest arena size and the first one that goes to the heap.
  const std::vector<size_t> sizes = {1, 15, 16, 17, 48, 56, 64, 200, 1000, 1040, 2047, 2048, 2049, 5000};
  ComponentArena arena;
  std::mt19937 random(7);
  std::vector<Block> live;
  unsigned char fill = 1;
  for (int round = 0; round < 6; ++round) {
    for (int n = 0; n < 600; ++n) {
      const size_t size = sizes[random() % sizes.size()];
      auto* memory = static_cast<unsigned char*>(arena.Allocate(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(memory) % ComponentArena::kGrain, 0u) << size;
      std::memset(memory, fill, size);
      live.push_back({memory, size, fill});
      fill = static_cast<unsigned char>(fill % 250 + 1);
    }
    ExpectIntact(live);
    std::shuffle(live.begin(), live.end(), random);
    const size_t keep = live.size() / 3;
    for (size_t i = keep; i < live.size(); ++i) arena.Free(live[i].memory, live[i].size);
    live.resize(keep);
    ExpectIntact(live);
    EXPECT_EQ(arena.LiveCount(), static_cast<size_t>(std::count_if(live.begin(), live.end(), [](const Block& b) {
                return b.size <= ComponentArena::kLargest;
              })));
  }
  for (const Block& b : live) arena.Free(b.memory, b.size);
  EXPECT_EQ(arena.LiveCount(), 0u);
}

// What a scene switch does: everything of one size freed, then a new scene
// built. The new blocks come back packed from the lowest address in the
// order they are made, on the slabs the old scene left.
TEST(ComponentArenaTest, ARebuiltSceneIsPackedInCreationOrderOnTheSameSlabs) {
  ComponentArena arena;
  const size_t size = 48;
  const size_t count = 3000;  // several slabs
  std::vector<void*> first;
  for (size_t i = 0; i < count; ++i) first.push_back(arena.Allocate(size));
  const size_t slabs = arena.SlabCount();
  EXPECT_GT(slabs, 1u);

  // Torn down in an order of its own (children before parents).
  for (size_t i = count; i-- > 0;) arena.Free(first[i], size);
  // One long-lived block stays (an object kept across scenes).
  void* kept = arena.Allocate(size);
  std::vector<void*> second;
  for (size_t i = 0; i < count; ++i) second.push_back(arena.Allocate(size));

  EXPECT_EQ(kept, first[0]);
  for (size_t i = 0; i + 1 < count; ++i) EXPECT_EQ(second[i], first[i + 1]) << i;
  EXPECT_LE(arena.SlabCount(), slabs + 1);  // at most the one extra block needed room
  // Within a slab, consecutive blocks are one slot apart.
  EXPECT_EQ(static_cast<char*>(second[1]) - static_cast<char*>(second[0]), static_cast<ptrdiff_t>(size));

  // A freed block in the middle is the next one handed out.
  arena.Free(second[1234], size);
  EXPECT_EQ(arena.Allocate(size), second[1234]);

  for (void* p : second) arena.Free(p, size);
  arena.Free(kept, size);
  EXPECT_EQ(arena.LiveCount(), 0u);
}

TEST(ComponentArenaTest, RepeatedScenesOfTheSameSizeNeedNoNewSlabs) {
  ComponentArena arena;
  std::vector<std::pair<void*, size_t>> scene;
  size_t slabsAfterFirst = 0;
  for (int load = 0; load < 20; ++load) {
    for (size_t i = 0; i < 2000; ++i) {
      const size_t size = 48 + (i % 5) * 40;
      scene.emplace_back(arena.Allocate(size), size);
    }
    for (auto& [p, size] : scene) arena.Free(p, size);
    scene.clear();
    if (load == 0) slabsAfterFirst = arena.SlabCount();
  }
  EXPECT_EQ(arena.SlabCount(), slabsAfterFirst);
  EXPECT_EQ(arena.LiveCount(), 0u);
}

struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// The engine's components and game objects come from the shared arena: a
// scene's components of one class sit one after another in creation order,
// apart from the game objects (which have slots of their own size).
TEST(ComponentArenaTest, AScenesComponentsSitTogetherInCreationOrder) {
  Engine engine;
  const size_t before = ComponentArena::Shared().LiveCount();
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 200; ++i) tickers.push_back(engine.CreateObject("o")->AddComponent<Ticker>());
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer components come from the heap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "under AddressSanitizer components come from the heap";
#endif
#endif
  // Each object and its one component.
  ASSERT_EQ(ComponentArena::Shared().LiveCount(), before + 2 * tickers.size());
  size_t together = 0;
  for (size_t i = 1; i < tickers.size(); ++i) {
    if (reinterpret_cast<char*>(tickers[i]) - reinterpret_cast<char*>(tickers[i - 1]) == sizeof(Ticker)) ++together;
  }
  // Only a slab boundary (or a slot freed by an earlier test) breaks the run.
  EXPECT_GE(together, tickers.size() - 5);
  engine.RunFrames(2);
  for (Ticker* t : tickers) EXPECT_EQ(t->ticks, 2);
  EXPECT_EQ(ComponentArena::Shared().LiveCount(), before + 2 * tickers.size());
  // A destroyed object gives its slot and its component's back.
  for (Ticker* t : tickers) engine.Destroy(t->gameObject());
  engine.Frame();
  EXPECT_EQ(ComponentArena::Shared().LiveCount(), before);
}

}  // namespace
}  // namespace stunt
