#include "platform/engine/hook_list.h"

#include <algorithm>

namespace stunt {

size_t HookList::LowerBound(uint64_t serial) const {
  return static_cast<size_t>(std::lower_bound(serials_.begin(), serials_.end(), serial) - serials_.begin());
}

void HookList::Add(uint64_t serial, Component* component) {
  // Components mostly join in creation order, at the end.
  size_t at = serials_.size();
  if (!serials_.empty() && serials_.back() >= serial) {
    at = LowerBound(serial);
    if (serials_[at] == serial) {
      if (!members_[at]) --removed_;
      members_[at] = component;
      return;
    }
  }
  // Room in both first, so a failed allocation leaves them matching.
  const auto room = [](auto& v) {
    if (v.size() == v.capacity()) v.reserve(std::max<size_t>(16, v.capacity() * 2));
  };
  room(serials_);
  room(members_);
  serials_.insert(serials_.begin() + static_cast<std::ptrdiff_t>(at), serial);
  members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(at), component);
  for (Cursor* walk = walks_; walk; walk = walk->outer) {
    if (at <= walk->at) ++walk->at;  // behind: the entry being visited moved up one
    if (serial < walk->limit) ++walk->end;
  }
}

void HookList::Remove(uint64_t serial) {
  const size_t at = LowerBound(serial);
  if (at == serials_.size() || serials_[at] != serial || !members_[at]) return;
  members_[at] = nullptr;
  ++removed_;
}

void HookList::Compact() {
  if (walks_ || removed_ * 2 <= members_.size()) return;
  size_t kept = 0;
  for (size_t i = 0; i < members_.size(); ++i) {
    if (!members_[i]) continue;
    members_[kept] = members_[i];
    serials_[kept] = serials_[i];
    ++kept;
  }
  members_.resize(kept);
  serials_.resize(kept);
  removed_ = 0;
  // A list most of whose members left for good (a scene gone, a class that
  // turned out not to use the hook) gives back the room they took.
  if (members_.capacity() > 4 * kept + 64) {
    members_.shrink_to_fit();
    serials_.shrink_to_fit();
  }
}

void HookList::Clear() {
  serials_.clear();
  members_.clear();
  removed_ = 0;
  for (Cursor* walk = walks_; walk; walk = walk->outer) walk->at = walk->end = 0;
}

}  // namespace stunt
