#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Under AddressSanitizer components and game objects come from the heap, so a
// use after free is still caught on them.
#if defined(__SANITIZE_ADDRESS__)
#define STUNT_COMPONENTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STUNT_COMPONENTS_ON_HEAP 1
#endif
#endif

namespace stunt {

// The memory components live in, apart from their game objects (which have
// slabs of their own size in it, so a scene's objects are as cheap to make and
// to let go of as its components). Components
// of one size share slabs, and each new one takes the lowest free slot of its
// size, so the components of a scene sit next to one another in creation
// order, the order a frame dispatches them in: a frame's hook walk reads the
// components it calls from a few sequential runs of memory instead of one
// scattered line each among game objects, transforms and names. A scene
// switch frees the old scene's slots first, so the new one is packed from
// the bottom again.
//
// Slabs are kept once made (the next scene reuses them). Sizes above
// `kLargest` go to the global heap. Used from the engine's thread only, like
// the handle table every component registers in.
class ComponentArena {
 public:
  static constexpr size_t kSlabBytes = 16384;  // a power of two: a slot's slab is its address rounded down
  static constexpr size_t kGrain = 16;         // slot sizes are multiples of this (the heap's alignment)
  static constexpr size_t kLargest = 2048;

  ComponentArena() = default;
  ~ComponentArena();
  ComponentArena(const ComponentArena&) = delete;
  ComponentArena& operator=(const ComponentArena&) = delete;

  void* Allocate(size_t size);
  // `size` is the size it was allocated with.
  void Free(void* memory, size_t size) noexcept;

  size_t LiveCount() const { return live_; }
  // The bytes of the slots in use (their sizes rounded up to the grain).
  size_t LiveBytes() const { return liveBytes_; }
  size_t SlabCount() const;

  // The arena components are allocated from (never destroyed, so a component
  // deleted during static destruction still has it).
  static ComponentArena& Shared();

  // What Component's and GameObject's operator new and delete call: a slot of
  // the shared arena, or the heap under AddressSanitizer.
  static void* AllocateShared(size_t size) {
#ifdef STUNT_COMPONENTS_ON_HEAP
    return ::operator new(size);
#else
    return Shared().Allocate(size);
#endif
  }
  static void FreeShared(void* memory, size_t size) noexcept {
#ifdef STUNT_COMPONENTS_ON_HEAP
    (void)size;
    ::operator delete(memory);
#else
    Shared().Free(memory, size);
#endif
  }

 private:
  static constexpr size_t kHeaderBytes = 256;
  static constexpr size_t kMaxSlots = (kSlabBytes - kHeaderBytes) / kGrain;
  static constexpr size_t kWords = (kMaxSlots + 63) / 64;
  static constexpr size_t kClasses = kLargest / kGrain;

  // At the start of each slab; the slots follow it.
  struct Slab {
    std::array<uint64_t, kWords> used{};  // a set bit: the slot is taken
    uint32_t index = 0;                   // in its size class's list
    uint32_t slotBytes = 0;
    uint32_t slots = 0;
    uint32_t taken = 0;
  };
  static_assert(sizeof(Slab) <= kHeaderBytes);

  struct SizeClass {
    std::vector<Slab*> slabs;
    size_t firstWithRoom = 0;  // no slab below this one has a free slot
  };

  static size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }
  Slab* NewSlab(SizeClass& sizeClass, size_t slotBytes);

  std::array<SizeClass, kClasses> classes_;
  size_t live_ = 0;
  size_t liveBytes_ = 0;
};

}  // namespace stunt
