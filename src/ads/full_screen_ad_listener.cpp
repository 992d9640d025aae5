/*
 * Passes the opening and closing of full-screen ads to one listener, held as a plain pointer, so a
 * listener must unregister before it is destroyed.
 */
#include "ads/full_screen_ad_listener.h"

#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { FullScreenAdListener::Register(nullptr); });

}  // namespace

void FullScreenAdListener::Register(FullScreenAdListener* listener) { registered_ = listener; }

void FullScreenAdListener::Unregister(const FullScreenAdListener* listener) {
  // If B has replaced A, a late Unregister(A) leaves B registered.
  if (registered_ == listener) registered_ = nullptr;
}

void FullScreenAdListener::NotifyOpened() {
  if (registered_) registered_->OnFullScreenAdOpened();
}

void FullScreenAdListener::NotifyClosed() {
  if (registered_) registered_->OnFullScreenAdClosed();
}

}  // namespace stunt
