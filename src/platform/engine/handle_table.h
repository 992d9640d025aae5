#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stunt {

class Object;

// Slots of live objects: index + generation, as weak ids are usually done in
// physics engines. Generation 0 never names a live object.
class HandleTable {
 public:
  struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  Handle Add(Object* object);
  void Remove(Handle handle);
  Object* Resolve(uint32_t index, uint32_t generation) const {
    if (generation == 0 || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object : nullptr;
  }
  size_t LiveCount() const { return slots_.size() - freeList_.size(); }
  // How many handles have been let go of so far: while it stands still, no
  // handle that resolved before resolves to null now.
  uint64_t RemovalCount() const { return removals_; }

  // The table of the running engine; objects register here when constructed.
  // Inline: every Ref read goes through it.
  static HandleTable& Current() { return *current_; }
  static void SetCurrent(HandleTable* table);

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeList_;
  uint64_t removals_ = 0;

  static HandleTable fallback_;  // objects made with no engine running
  static HandleTable* current_;
};

inline HandleTable HandleTable::fallback_;
inline HandleTable* HandleTable::current_ = &HandleTable::fallback_;

}  // namespace stunt
