/*
 * Holds the installed device as a raw pointer it does not delete, so whoever installs one must
 * keep it alive until it is replaced or reset.
 */
#include "platform/device/device.h"

#include "platform/device/host_device.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { Device::ResetProcessState(); });

}  // namespace

Device& Device::Installed() { return installed_ ? *installed_ : HostDevice::Default(); }

void Device::Install(Device* device) { installed_ = device; }

void Device::ResetProcessState() {
  installed_ = nullptr;
  HostDevice::Default().Reset();
}

}  // namespace stunt
