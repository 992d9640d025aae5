#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stunt {

class Component;

// The components that take one frame hook, in creation order (by serial).
// The engine keeps only components that are active and enabled here, so a
// frame walks the live users of a hook and never the inactive rest of a scene.
// A member that leaves keeps its slot as an empty entry, and comes back into
// that same slot when it rejoins, so a panel shown and hidden again and again
// never moves the list; empty entries go once they are the majority.
class HookList {
 public:
  void Add(uint64_t serial, Component* component);
  void Remove(uint64_t serial);
  // Drops the empty entries when they outnumber the members; never called
  // while a walk is under way.
  void Compact();
  void Clear();
  size_t Size() const { return entries_.size() - removed_; }

  // Visits the members with a serial below `serialLimit` in creation order.
  // `visit` may add and remove members: the walk goes on after the serial it
  // is at, so a member that joins ahead of it is still visited this pass.
  template <class Visit>
  void Walk(uint64_t serialLimit, Visit&& visit) {
    size_t i = 0;
    while (i < entries_.size()) {
      const Entry entry = entries_[i];
      if (entry.serial >= serialLimit) return;
      const uint64_t shape = shape_;
      if (entry.component) visit(entry.component);
      i = shape == shape_ ? i + 1 : After(entry.serial);
    }
  }

 private:
  struct Entry {
    uint64_t serial = 0;
    Component* component = nullptr;  // null: left the list
  };
  size_t LowerBound(uint64_t serial) const;
  size_t After(uint64_t serial) const;

  std::vector<Entry> entries_;
  size_t removed_ = 0;
  uint64_t shape_ = 0;  // changes whenever entries move
};

}  // namespace stunt
