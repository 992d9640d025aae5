/*
 * Builds the callbacks through which one full-screen ad show reports its events and its reward.
 * The event handlers hold their own copies of the format and of the caller's actions, so they can
 * fire long after Handlers has returned. Close and show failure both end a show and share one
 * flag, so the first to arrive counts. The reward goes separately through RewardHandler, so it is
 * delivered even after the close.
 */
#include "ads/full_screen_show.h"

#include <charconv>
#include <memory>
#include <utility>

#include "ads/ad_manager.h"
#include "ads/full_screen_ad_listener.h"
#include "platform/engine/log.h"

namespace stunt {

FullScreenAd::Handlers FullScreenShow::Handlers(const Format& format, const FullScreenAd* ad,
                                                const Callbacks& callbacks, Action afterCompletion) {
  FullScreenAd::Handlers handlers;
  handlers.opened = [format, onAdOpen = callbacks.onAdOpen] {
    Log::Info(format.opened);
    if (format.notifiesPlacement) FullScreenAdListener::NotifyOpened();
    AdUnit::Deliver(format.records, onAdOpen, &AdEvents::OnAdOpen);
    SetActive(format, true);
  };
  // One close (or show failure) per show reaches the caller and the reload
  // check, however many times the network reports it.
  auto finished = std::make_shared<bool>(false);
  // `finished` is a shared pointer so that this handler and failedToShow see one value, even in
  // copies of them. A close followed by a show failure therefore gives one onAdClose and one
  // warning, and no onViewFail.
  handlers.closed = [format, onAdClose = callbacks.onAdClose, afterCompletion, finished] {
    if (*finished) {
      Log::Warning(std::string(kRepeatedClose) + format.closed);
      return;
    }
    *finished = true;
    Log::Info(format.closed);
    if (format.notifiesPlacement) FullScreenAdListener::NotifyClosed();
    AdUnit::Deliver(format.records, onAdClose, &AdEvents::OnAdClose);
    SetActive(format, false);
    RunAction(afterCompletion);
  };
  handlers.failedToShow = [format, onViewFail = callbacks.onViewFail, afterCompletion, finished](const AdError& error) {
    if (*finished) {
      Log::Warning(std::string(kRepeatedClose) + format.failedToShow + error.Text());
      return;
    }
    *finished = true;
    Log::Warning(std::string(format.failedToShow) + error.Text());
    // For the placement rules a failed show ends just as a closed one does.
    if (format.notifiesPlacement) FullScreenAdListener::NotifyClosed();
    AdUnit::Deliver(format.records, onViewFail, &AdEvents::OnAdViewFail);
    SetActive(format, false);
    RunAction(afterCompletion);
  };
  handlers.impression = [format, onViewSuccess = callbacks.onViewSuccess] {
    Log::Info(format.impression);
    AdUnit::Deliver(format.records, onViewSuccess, &AdEvents::OnAdViewSuccess);
  };
  // The handlers belong to the ad, so the ad outlives every call of this one.
  handlers.paid = [format, ad](const AdValue& value) {
    if (format.paid) Log::Info(format.paid);
    if (format.trackPaid) format.trackPaid(value, ad);
  };
  return handlers;
}

FullScreenAd::RewardCallback FullScreenShow::RewardHandler(const Format& format, Action onRewardGranted) {
  return [records = format.records, onRewardGranted = std::move(onRewardGranted)](const Reward& reward) {
    Log::Info("Reward " + reward.type + " Granted : " + AmountText(reward.amount));
    AdUnit::Deliver(records, onRewardGranted, &AdEvents::OnRewardGranted);
  };
}

std::string FullScreenShow::AmountText(double amount) {
  char buffer[64];
  // A double in shortest form takes at most 24 characters, so 64 cannot run out. to_chars writes
  // no terminating zero, hence the end pointer below.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), amount);
  return std::string(buffer, result.ptr);
}

void FullScreenShow::SetActive(const Format& format, bool active) {
  AdManager* manager = AdManager::Main;
  // Main is read at each event, so a manager that is gone by then is skipped.
  if (manager && format.activeFlag) manager->*format.activeFlag = active;
}

}  // namespace stunt
