#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace stunt {

// A list of listeners that hear one whole number (a wheel's segment, a strip's
// index). Invoking runs a snapshot, so listeners may add or remove listeners; a
// listener that throws is reported and the others still run.
class IntEventList {
 public:
  using Listener = std::function<void(int)>;
  using ListenerId = uint32_t;

  ListenerId AddListener(Listener listener);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  void Invoke(int value) const;
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace stunt
