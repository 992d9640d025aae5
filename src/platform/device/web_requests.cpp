/*
 * Routes callers to the installed service, or to the process's host service when none is
 * installed, and registers the reset of both during static initialization.
 */
#include "platform/device/web_requests.h"

#include "platform/device/host_web_requests.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { WebRequests::ResetProcessState(); });

}  // namespace

WebRequests& WebRequests::Installed() { return installed_ ? *installed_ : HostWebRequests::Default(); }

void WebRequests::Install(WebRequests* requests) { installed_ = requests; }

void WebRequests::ResetProcessState() {
  installed_ = nullptr;
  HostWebRequests::Default().Reset();
}

}  // namespace stunt
