/*
 * Drives a simulated banner through loading, showing, refreshing and destruction. StartLoad
 * numbers each load and asks the network; OnLoadAnswer takes the answer, tells the handlers, plans
 * the next refresh and triggers the impression. Delayed work carries its load number and gives up
 * when a newer load has begun. Handlers are copied under the mutex and called outside it, so they
 * may call the view again. The view must be owned by a shared_ptr, since loading and impressions
 * call shared_from_this.
 */
#include "platform/sdk/sim_banner_view.h"

#include <utility>

namespace stunt {

SimBannerView::SimBannerView(SimAdNetworkSdk& sdk, std::string adUnitId, const AdSize& size, AdPosition position,
                             uint64_t viewSerial)
    : sdk_(sdk), adUnitId_(std::move(adUnitId)), viewSerial_(viewSerial), size_(size), position_(position) {}

const ResponseInfo* SimBannerView::GetResponseInfo() const {
  std::lock_guard lock(mutex_);
  return responseInfo_ ? &*responseInfo_ : nullptr;
}

void SimBannerView::SetHandlers(Handlers handlers) {
  std::lock_guard lock(mutex_);
  handlers_ = std::move(handlers);
}

void SimBannerView::LoadAd(const AdRequest& request) { StartLoad(request, false); }

void SimBannerView::StartLoad(const AdRequest& request, bool refresh) {
  int load = 0;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    // The number identifies this load from here on. If load 1 is still pending when LoadAd runs
    // again, `loads_` becomes 2 and OnLoadAnswer drops the answer carrying 1.
    load = ++loads_;
    // A refresh keeps the ad on screen until the fresh one is there.
    if (!refresh) loaded_ = false;
    // Cleared for refreshes too, so each fresh ad can earn its own impression.
    impressed_ = false;
    lastRequest_ = request;
  }
  sdk_.NoteRecordChange();
  // A later load of the same view makes the earlier answer stale. A late
  // answer may come after the view was destroyed (the fault it simulates).
  std::weak_ptr<SimBannerView> weak = weak_from_this();
  // Holds the view weakly, so this check alone doesn't keep it alive; a view that no longer exists
  // counts as destroyed.
  const auto gone = [weak] {
    const auto self = weak.lock();
    if (!self) return true;
    std::lock_guard lock(self->mutex_);
    return self->destroyed_;
  };
  const auto kind = sdk_.RequestForView(
      adUnitId_, request,
      [self = shared_from_this(), load](const AdResponse& response) { self->OnLoadAnswer(load, response); }, gone);
  std::lock_guard lock(mutex_);
  // The lock was released during the request, so a newer load may have started meanwhile; its flag
  // must not be overwritten by this one.
  if (load == loads_) lateLoad_ = kind == SimAdNetworkSdk::Fill::Kind::Late;
}

void SimBannerView::ScheduleRefresh(int load) {
  const double refresh = sdk_.BannerRefreshSeconds();
  // An interval of zero or less turns automatic refresh off.
  if (refresh <= 0.0) return;
  sdk_.AnswerAfter(refresh, [weak = weak_from_this(), load] {
    const auto self = weak.lock();
    if (!self) return;
    AdRequest request;
    {
      std::lock_guard lock(self->mutex_);
      // An explicit LoadAd during the wait changes `loads_`, and that load plans its own refresh,
      // so two refresh chains never run side by side.
      if (self->destroyed_ || load != self->loads_) return;
      if (!self->visible_) {
        // A hidden banner keeps its ad; it refreshes once it is back on screen.
        self->refreshWhenShown_ = true;
        return;
      }
      request = self->lastRequest_;
    }
    self->StartLoad(request, true);
  });
}

void SimBannerView::Show() {
  bool refresh = false;
  AdRequest request;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    visible_ = true;
    refresh = refreshWhenShown_;
    // Cleared as it is read, so one missed refresh leads to one load, however often Show is
    // called.
    refreshWhenShown_ = false;
    request = lastRequest_;
  }
  sdk_.RecordShow(AdFormat::Banner, adUnitId_, viewSerial_);
  if (refresh) {
    // No impression is tried here: the old ad is about to be replaced, and OnLoadAnswer asks for
    // one once the new load fills.
    StartLoad(request, true);
    return;
  }
  ImpressIfShowing();
}

void SimBannerView::Hide() {
  std::lock_guard lock(mutex_);
  visible_ = false;
  sdk_.NoteRecordChange();
}

void SimBannerView::SetPosition(AdPosition position) {
  std::lock_guard lock(mutex_);
  position_ = position;
  sdk_.NoteRecordChange();
}

void SimBannerView::Destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
  visible_ = false;
  // A late answer still reaches the listeners the view had.
  if (lateLoad_) lateHandlers_ = handlers_;
  handlers_ = {};
  sdk_.NoteRecordChange();
}

SimAdNetworkSdk::BannerViewRecord SimBannerView::Record() const {
  std::lock_guard lock(mutex_);
  return {adUnitId_, viewSerial_, size_, position_, visible_, loaded_, destroyed_, loads_};
}

void SimBannerView::OnLoadAnswer(int load, const AdResponse& response) {
  Handlers handlers;
  bool live = true;
  bool hasAd = false;
  {
    std::lock_guard lock(mutex_);
    if (load != loads_) return;
    live = !destroyed_;
    if (destroyed_) {
      if (!lateLoad_) return;
      lateLoad_ = false;
      // Taking the handlers out and clearing `lateLoad_` means that a destroyed view delivers at
      // most one answer.
      handlers = std::exchange(lateHandlers_, Handlers{});
    } else {
      // A refresh that fails keeps the ad it had.
      if (response.Filled()) {
        loaded_ = true;
        responseInfo_ = response.responseInfo;
      }
      handlers = handlers_;
      hasAd = loaded_;
    }
  }
  sdk_.NoteRecordChange();
  if (!response.Filled()) {
    if (handlers.loadFailed) handlers.loadFailed(response.error.value_or(AdError{}));
    // `hasAd` is true only when an earlier ad survived, so a failed first load is not retried
    // here, while a failed refresh is.
    if (live && hasAd) ScheduleRefresh(load);  // a failed refresh tries again next interval
    return;
  }
  RunAction(handlers.loaded);
  if (!live) return;  // destroyed: the late answer was all there was
  ScheduleRefresh(load);
  ImpressIfShowing();
}

void SimBannerView::ImpressIfShowing() {
  int load = 0;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_ || !visible_ || !loaded_ || impressed_) return;
    // Set before the work is queued, so a second Show in the meantime doesn't queue another
    // impression for the same load.
    impressed_ = true;
    load = loads_;
  }
  const AdValue paid = sdk_.ShowPlanFor(AdFormat::Banner).paid;
  sdk_.AnswerAfter(0.0, [self = shared_from_this(), paid, load] {
    Handlers handlers;
    {
      std::lock_guard lock(self->mutex_);
      // Checked again when the work runs: a view destroyed or reloaded since then reports nothing,
      // but one merely hidden still does.
      if (self->destroyed_ || load != self->loads_) return;
      handlers = self->handlers_;
    }
    RunAction(handlers.impression);
    if (handlers.paid) handlers.paid(paid);
  });
}

}  // namespace stunt
