/*
 * Hands out small fixed-size slots from aligned slabs and sends larger requests to the global
 * heap. Allocate picks a size class, skips its full slabs, and claims the lowest clear bit in the
 * first slab with room, making a new slab when none has any. Free finds the slab from the address
 * alone, clears the bit and moves the class's search start back. Slabs are released only by the
 * destructor.
 */
#include "platform/engine/component_arena.h"

#include <algorithm>
#include <bit>
#include <new>

namespace stunt {

ComponentArena::~ComponentArena() {
  for (SizeClass& sizeClass : classes_) {
    for (Slab* slab : sizeClass.slabs) {
      slab->~Slab();
      ::operator delete (static_cast<void*>(slab), std::align_val_t{kSlabBytes});
    }
  }
}

ComponentArena& ComponentArena::Shared() {
  static ComponentArena* const shared = new ComponentArena();
  return *shared;
}

size_t ComponentArena::SlabCount() const {
  size_t count = 0;
  for (const SizeClass& sizeClass : classes_) count += sizeClass.slabs.size();
  return count;
}

ComponentArena::Slab* ComponentArena::NewSlab(SizeClass& sizeClass, size_t slotBytes) {
  sizeClass.slabs.reserve(sizeClass.slabs.size() + 1);  // before the slab, so a throw leaks nothing
  void* memory = ::operator new (kSlabBytes, std::align_val_t{kSlabBytes});
  auto* slab = new (memory) Slab();
  slab->index = static_cast<uint32_t>(sizeClass.slabs.size());
  slab->slotBytes = static_cast<uint32_t>(slotBytes);
  slab->slots = static_cast<uint32_t>((kSlabBytes - kHeaderBytes) / slotBytes);
  // The bits past the last slot read as taken, so a search never lands there.
  const size_t firstPast = slab->slots;
  // With 48-byte slots there are 336: word 5 keeps its low 16 bits clear, and words 6 onward are
  // filled whole.
  if (firstPast % 64 != 0) slab->used[firstPast / 64] |= ~uint64_t{0} << (firstPast % 64);
  for (size_t word = (firstPast + 63) / 64; word < kWords; ++word) slab->used[word] = ~uint64_t{0};
  sizeClass.slabs.push_back(slab);
  return slab;
}

void* ComponentArena::Allocate(size_t size) {
  if (size > kLargest) return ::operator new(size);
  // Size 0 counts as 1, since ClassOf(0) would wrap below zero. Size 40 gives class 2, whose slots
  // are 48 bytes.
  const size_t cls = ClassOf(std::max<size_t>(size, 1));
  SizeClass& sizeClass = classes_[cls];
  while (sizeClass.firstWithRoom < sizeClass.slabs.size() &&
         sizeClass.slabs[sizeClass.firstWithRoom]->taken == sizeClass.slabs[sizeClass.firstWithRoom]->slots) {
    ++sizeClass.firstWithRoom;
  }
  Slab* slab = sizeClass.firstWithRoom < sizeClass.slabs.size() ? sizeClass.slabs[sizeClass.firstWithRoom]
                                                                : NewSlab(sizeClass, (cls + 1) * kGrain);
  for (size_t word = 0; word < kWords; ++word) {
    const uint64_t free = ~slab->used[word];
    if (free == 0) continue;
    const size_t bit = static_cast<size_t>(std::countr_zero(free));
    slab->used[word] |= uint64_t{1} << bit;
    ++slab->taken;
    ++live_;
    liveBytes_ += slab->slotBytes;
    return reinterpret_cast<char*>(slab) + kHeaderBytes + (word * 64 + bit) * slab->slotBytes;
  }
  // A slab that counts a free slot has a clear bit; not reached.
  throw std::bad_alloc();
}

void ComponentArena::Free(void* memory, size_t size) noexcept {
  if (!memory) return;
  // Size alone tells a heap block from a slot, so it must match the allocation.
  if (size > kLargest) {
    ::operator delete(memory);
    return;
  }
  const auto address = reinterpret_cast<uintptr_t>(memory);
  // Slabs are aligned to their own size, so clearing the low bits yields the header.
  auto* slab = reinterpret_cast<Slab*>(address & ~(uintptr_t{kSlabBytes} - 1));
  const size_t slot = (address - reinterpret_cast<uintptr_t>(slab) - kHeaderBytes) / slab->slotBytes;
  slab->used[slot / 64] &= ~(uint64_t{1} << (slot % 64));
  --slab->taken;
  --live_;
  liveBytes_ -= slab->slotBytes;
  SizeClass& sizeClass = classes_[ClassOf(slab->slotBytes)];
  // Lowering the start keeps every slab below it full, so freed low slots are reused first.
  sizeClass.firstWithRoom = std::min<size_t>(sizeClass.firstWithRoom, slab->index);
}

}  // namespace stunt
