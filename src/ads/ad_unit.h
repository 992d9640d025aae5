#pragma once

#include <string>

#include "ads/ad_events.h"
#include "platform/engine/action.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

class AdManager;

// What a unit of every ad format shares: its configured ad unit identifier and
// its exclusion from automatic selection, the identifier it requests with,
// and the plumbing to its wrapper. Units live in their wrapper's list; every
// step a unit defers (to the next frame, to an SDK answer, to a timed reload)
// runs only while that wrapper lives, so a unit never outlives its list.
class AdUnit {
 public:
  // The format's AdEvents record on the manager, and one event of it.
  using Records = AdEvents& (AdManager::*)();
  using Moment = EventList& (AdEvents::*)();

  AdUnit() = default;
  AdUnit(std::string adUnitId, bool excludeFromAutoplay);

  const std::string& AdUnitID() const { return adUnitID_; }
  bool ExcludeFromAutoplay() const { return excludeFromAutoplay_; }

  // The wrapper attaches its units before each use: the owner of their
  // deferred steps, the test identifier of a development build and the
  // format's record (null for a format without one).
  void Attach(Component& wrapper, const std::string& testAdId, Records records);

  // `callback`, then `moment` of `records` (when both are there), on the
  // main thread in the next frame.
  static void Deliver(Records records, Action callback, Moment moment);
  // The manager the units report through; null (with an error line) when there is none.
  static AdManager* Manager();

 protected:
  // The test identifier in a development build, else the unit's own.
  std::string RequestId() const;
  // `step`, doing nothing once the wrapper is gone.
  Action WhileAttached(Action step) const;
  // `step` on the main thread in the next frame, while the wrapper lives.
  void NextFrame(Action step) const;
  void Deliver(Action callback, Moment moment) const { Deliver(records_, std::move(callback), moment); }
  const Ref<Component>& Wrapper() const { return wrapper_; }
  // Stops of the unit's retries (a destroy that stops reloading, or a reset
  // of its retries). A load that fails after a stop made while it was on
  // the way is reported but not retried: the stop has the last word.
  void CountStop() { ++stops_; }
  unsigned StopCount() const { return stops_; }

 private:
  std::string adUnitID_;
  bool excludeFromAutoplay_ = false;
  Ref<Component> wrapper_;
  std::string testAdId_;
  Records records_ = nullptr;
  unsigned stops_ = 0;
};

}  // namespace stunt
