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

void SimBannerView::LoadAd(const AdRequest& request) {
  int load = 0;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    load = ++loads_;
    loaded_ = false;
    impressed_ = false;
  }
  sdk_.NoteRecordChange();
  // A later load of the same view makes the earlier answer stale.
  sdk_.RequestAd(AdFormat::Banner, adUnitId_, request,
                 [self = shared_from_this(), load](const AdResponse& response) { self->OnLoadAnswer(load, response); });
}

void SimBannerView::Show() {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    visible_ = true;
  }
  sdk_.RecordShow(AdFormat::Banner, adUnitId_, viewSerial_);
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
  handlers_ = {};
  sdk_.NoteRecordChange();
}

SimAdNetworkSdk::BannerViewRecord SimBannerView::Record() const {
  std::lock_guard lock(mutex_);
  return {adUnitId_, viewSerial_, size_, position_, visible_, loaded_, destroyed_, loads_};
}

void SimBannerView::OnLoadAnswer(int load, const AdResponse& response) {
  Handlers handlers;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_ || load != loads_) return;
    loaded_ = response.Filled();
    if (loaded_) responseInfo_ = response.responseInfo;
    handlers = handlers_;
  }
  sdk_.NoteRecordChange();
  if (!response.Filled()) {
    if (handlers.loadFailed) handlers.loadFailed(response.error.value_or(AdError{}));
    return;
  }
  RunAction(handlers.loaded);
  ImpressIfShowing();
}

void SimBannerView::ImpressIfShowing() {
  int load = 0;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_ || !visible_ || !loaded_ || impressed_) return;
    impressed_ = true;
    load = loads_;
  }
  const AdValue paid = sdk_.ShowPlanFor(AdFormat::Banner).paid;
  sdk_.AnswerAfter(0.0, [self = shared_from_this(), paid, load] {
    Handlers handlers;
    {
      std::lock_guard lock(self->mutex_);
      if (self->destroyed_ || load != self->loads_) return;
      handlers = self->handlers_;
    }
    RunAction(handlers.impression);
    if (handlers.paid) handlers.paid(paid);
  });
}

}  // namespace stunt
