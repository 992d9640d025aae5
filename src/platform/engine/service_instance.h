#pragma once

#include "platform/engine/engine.h"

namespace stunt {

// Long-lived services keep the first component created as their single
// instance, and its object survives scene loads; a later copy removes its own
// object. Returns whether `self` is the instance.
template <class T>
bool ClaimServiceInstance(T*& instance, T& self) {
  if (instance && instance != &self) {
    self.engine().Destroy(self.gameObject());
    return false;
  }
  instance = &self;
  self.engine().DontDestroyOnLoad(self.gameObject());
  return true;
}

}  // namespace stunt
