#pragma once

#include <cstdint>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class Component;

// The scheduler's record of one started routine (the root coroutine and the
// innermost nested one currently suspended).
class RoutineTask {
 public:
  Ref<Component> owner;
  Routine::Handle root;
  Routine::Handle current;
  RoutineWait wait;
  uint32_t id = 0;
  bool running = false;
  bool stopped = false;
  bool finished = false;
  bool polled = false;  // in the scheduler's list of routines checked every frame
};

}  // namespace stunt
