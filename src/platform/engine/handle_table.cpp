/*
 * Hands out slots for live objects and takes them back through Object's constructor and
 * destructor, which both use the current table, so the same table must be current at both times.
 */
#include "platform/engine/handle_table.h"

#include <cassert>

#include "platform/engine/object.h"

namespace stunt {

HandleTable::Handle HandleTable::Add(Object* object) {
  uint32_t index = 0;
  if (!freeList_.empty()) {
    index = freeList_.back();
    freeList_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.object = object;
  slot.generation = slot.generation + 1;
  if (slot.generation == 0) slot.generation = 1;
  return {index, slot.generation};
}

void HandleTable::Remove(Handle handle) {
  if (handle.index >= slots_.size()) return;
  Slot& slot = slots_[handle.index];
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // Retires the handle just given up: a new slot's first Add gives generation 1, this makes it 2
  // and reuse gives 3, so the old handle stops matching.
  slot.generation = slot.generation + 1;
  if (slot.generation == 0) slot.generation = 1;
  freeList_.push_back(handle.index);
  ++removals_;
}

void HandleTable::SetCurrent(HandleTable* table) { current_ = table ? table : &fallback_; }

Object::Object() {
  const HandleTable::Handle h = HandleTable::Current().Add(this);
  handleIndex_ = h.index;
  handleGeneration_ = h.generation;
}

Object::~Object() { HandleTable::Current().Remove({handleIndex_, handleGeneration_}); }

}  // namespace stunt
