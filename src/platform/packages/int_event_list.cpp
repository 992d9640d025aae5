/*
 * Keeps listeners under increasing ids and calls them in the order they were added.
 */
#include "platform/packages/int_event_list.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/log.h"

namespace stunt {

IntEventList::ListenerId IntEventList::AddListener(Listener listener) {
  const ListenerId id = nextId_++;
  // An empty function still uses up an id but is not stored.
  if (listener) listeners_.emplace_back(id, std::move(listener));
  return id;
}

void IntEventList::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void IntEventList::RemoveAllListeners() { listeners_.clear(); }

void IntEventList::Invoke(int value) const {
  // A listener removed during this call still hears the value; one added waits for the next
  // Invoke.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot) {
    try {
      listener(value);
    } catch (const std::exception& e) {
      Log::Error(std::string("Event listener failed: ") + e.what());
    } catch (...) {
      Log::Error("Event listener failed with an unknown exception");
    }
  }
}

}  // namespace stunt
