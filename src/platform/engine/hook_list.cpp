#include "platform/engine/hook_list.h"

#include <algorithm>

namespace stunt {

size_t HookList::LowerBound(uint64_t serial) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, uint64_t s) { return e.serial < s; });
  return static_cast<size_t>(it - entries_.begin());
}

size_t HookList::After(uint64_t serial) const {
  const auto it = std::upper_bound(entries_.begin(), entries_.end(), serial,
                                   [](uint64_t s, const Entry& e) { return s < e.serial; });
  return static_cast<size_t>(it - entries_.begin());
}

void HookList::Add(uint64_t serial, Component* component) {
  // Components mostly join in creation order, at the end.
  if (entries_.empty() || entries_.back().serial < serial) {
    entries_.push_back({serial, component});
    return;
  }
  const size_t at = LowerBound(serial);
  if (at < entries_.size() && entries_[at].serial == serial) {
    if (!entries_[at].component) --removed_;
    entries_[at].component = component;
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{serial, component});
  ++shape_;
}

void HookList::Remove(uint64_t serial) {
  const size_t at = LowerBound(serial);
  if (at == entries_.size() || entries_[at].serial != serial || !entries_[at].component) return;
  entries_[at].component = nullptr;
  ++removed_;
}

void HookList::Compact() {
  if (removed_ * 2 <= entries_.size()) return;
  std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
  removed_ = 0;
  ++shape_;
}

void HookList::Clear() {
  entries_.clear();
  removed_ = 0;
  ++shape_;
}

}  // namespace stunt
