#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/default_value.h"
#include "analytics/firebase_manager.h"
#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_service_sdk.h"

namespace stunt::testing {

// A fresh engine with a release-build host device and the process's service
// sim (reset by the engine), plus a log capture. One at a time.
class FirebaseRig {
 public:
  FirebaseRig() { Device::Install(&device); }
  ~FirebaseRig() {
    sim().ReleaseCompletions();
    sim().Drain();
    Device::Install(nullptr);
  }

  static SimServiceSdk& sim() { return SimServiceSdk::Default(); }

  // A manager on its own object; it wakes at once and starts on the next frame.
  FirebaseManager* CreateManager(std::vector<DefaultValue> defaults = {}, const std::string& name = "Firebase") {
    auto* manager = engine.CreateObject(name)->AddComponent<FirebaseManager>();
    manager->_defaultValues = std::move(defaults);
    return manager;
  }

  // Runs the frame that starts the manager and every completion that follows.
  void StartUp() {
    engine.Frame();
    sim().Drain();
  }

  // Index of the first line equal to text, -1 when absent.
  int LineIndex(const std::string& text) const {
    const std::vector<std::string> texts = log.Texts();
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] == text) return static_cast<int>(i);
    }
    return -1;
  }

  HostDevice device;
  Engine engine;
  LogCapture log;
};

class FirebaseFixture : public ::testing::Test, public FirebaseRig {};

}  // namespace stunt::testing
