/*
 * Keeps listeners in the order they were added, runs them in that order and removes them by id.
 */
#include "platform/engine/event_list.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/log.h"

namespace stunt {

EventList::ListenerId EventList::AddListener(Action listener) {
  const ListenerId id = nextId_++;
  // An empty action still uses up an id; removing that id later matches nothing.
  if (listener) listeners_.emplace_back(id, std::move(listener));
  return id;
}

void EventList::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void EventList::RemoveAllListeners() { listeners_.clear(); }

void EventList::Invoke() const {
  // A listener removed during this run is still called in it; one added waits for the next Invoke.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot) {
    try {
      listener();
    } catch (const std::exception& e) {
      Log::Error(std::string("Event listener failed: ") + e.what());
    } catch (...) {
      Log::Error("Event listener failed with an unknown exception");
    }
  }
}

}  // namespace stunt
