/*
 * Gives ad units their request identifier and passes their deferred steps and event reports to the
 * manager for the next frame; Attach must come first, as it supplies the wrapper, test identifier
 * and event record used later.
 */
#include "ads/ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"

namespace stunt {

AdUnit::AdUnit(std::string adUnitId, bool excludeFromAutoplay)
    : adUnitID_(std::move(adUnitId)), excludeFromAutoplay_(excludeFromAutoplay) {}

void AdUnit::Attach(Component& wrapper, const std::string& testAdId, Records records) {
  wrapper_ = Ref<Component>(&wrapper);
  testAdId_ = testAdId;
  records_ = records;
}

void AdUnit::Deliver(Records records, Action callback, Moment moment) {
  AdManager* manager = Manager();
  if (!manager) return;
  Action fire;
  if (records && moment) {
    // AdManager::Main is read again when this runs, so the event goes to the manager present in
    // that frame.
    fire = [records, moment] {
      if (AdManager* m = AdManager::Main) ((m->*records)().*moment)().Invoke();
    };
  }
  manager->BroadcastAdResult(Combine(std::move(callback), std::move(fire)));
}

AdManager* AdUnit::Manager() {
  if (!AdManager::Main) Log::Error("Ad units: no AdManager is running; the step is skipped");
  return AdManager::Main;
}

std::string AdUnit::RequestId() const { return Device::Installed().IsDevelopmentBuild() ? testAdId_ : adUnitID_; }

Action AdUnit::WhileAttached(Action step) const {
  if (!step) return nullptr;
  // The Ref is copied now but tested when the step runs, so a wrapper destroyed in between cancels
  // it.
  return [wrapper = wrapper_, step = std::move(step)] {
    if (wrapper) step();
  };
}

void AdUnit::NextFrame(Action step) const {
  AdManager* manager = Manager();
  if (!manager) return;
  manager->BroadcastAdResult(WhileAttached(std::move(step)));
}

}  // namespace stunt
