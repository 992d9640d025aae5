/*
 * Keeps a raw pointer to the installed bridge, which it never deletes, and registers its reset
 * during static initialisation; installing null goes back to the host bridge.
 */
#include "platform/device/android_bridge.h"

#include "platform/device/host_android_bridge.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { AndroidBridge::ResetProcessState(); });

}  // namespace

AndroidBridge& AndroidBridge::Installed() { return installed_ ? *installed_ : HostAndroidBridge::Default(); }

void AndroidBridge::Install(AndroidBridge* bridge) { installed_ = bridge; }

void AndroidBridge::ResetProcessState() {
  installed_ = nullptr;
  HostAndroidBridge::Default().Reset();
}

}  // namespace stunt
