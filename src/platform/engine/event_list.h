#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/action.h"

namespace stunt {

// A list of parameterless listeners (button clicks, finish notifications).
// Invoking runs a snapshot, so listeners may add or remove listeners; a listener
// that throws is reported and the others still run.
class EventList {
 public:
  using ListenerId = uint32_t;

  ListenerId AddListener(Action listener);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  void Invoke() const;
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::pair<ListenerId, Action>> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace stunt
