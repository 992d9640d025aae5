#pragma once

namespace stunt {

// Who wants to know that a full-screen ad covered the screen or left it (the
// placement rules hide and bring back the banner). The ad units call the
// notifications; they reach the one registered listener, and nothing happens
// while none is registered.
class FullScreenAdListener {
 public:
  virtual ~FullScreenAdListener() = default;

  virtual void OnFullScreenAdOpened() = 0;
  virtual void OnFullScreenAdClosed() = 0;

  // Replaces the registered listener; null clears it.
  static void Register(FullScreenAdListener* listener);
  // Clears the registration if `listener` is the registered one.
  static void Unregister(const FullScreenAdListener* listener);
  static FullScreenAdListener* Registered() { return registered_; }

  static void NotifyOpened();
  static void NotifyClosed();

 private:
  static inline FullScreenAdListener* registered_ = nullptr;
};

}  // namespace stunt
