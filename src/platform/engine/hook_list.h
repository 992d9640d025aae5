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
//
// The members and their serials are two arrays: a walk reads only the
// members, one pointer after another, and the serials are for joining and
// leaving. A walk under way keeps a cursor here, which a member joining
// ahead of it or behind it moves, so the walk needs no serial per step.
class HookList {
 public:
  void Add(uint64_t serial, Component* component);
  void Remove(uint64_t serial);
  // Drops the empty entries when they outnumber the members; waits while a
  // walk is under way (the next call does it).
  void Compact();
  void Clear();
  size_t Size() const { return members_.size() - removed_; }

  // Visits the members with a serial below `serialLimit` in creation order.
  // `visit` may add and remove members: a member that joins ahead of the one
  // being visited (with a serial below the limit) is still visited this pass,
  // one that joins behind it is not. Walks may nest.
  template <class Visit>
  void Walk(uint64_t serialLimit, Visit&& visit) {
    Cursor cursor{0, End(serialLimit), serialLimit, walks_};
    walks_ = &cursor;
    const Leave leave{*this, cursor};
    for (; cursor.at < cursor.end; ++cursor.at) {
      if (Component* member = members_[cursor.at]) visit(member);
    }
  }

 private:
  struct Cursor {
    size_t at;   // the entry being visited
    size_t end;  // the entries below this one have a serial below `limit`
    uint64_t limit;
    Cursor* outer;  // the walk this one runs inside, if any
  };
  struct Leave {
    HookList& list;
    Cursor& cursor;
    ~Leave() { list.walks_ = cursor.outer; }
  };
  size_t LowerBound(uint64_t serial) const;
  size_t End(uint64_t serialLimit) const {
    return serials_.empty() || serials_.back() < serialLimit ? serials_.size() : LowerBound(serialLimit);
  }

  std::vector<uint64_t> serials_;    // rising
  std::vector<Component*> members_;  // null: left the list
  size_t removed_ = 0;
  Cursor* walks_ = nullptr;  // the innermost walk under way
};

}  // namespace stunt
