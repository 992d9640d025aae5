/*
 * Records the renders and shows of a native ad and raises its impression and paid event once. Each
 * RenderTemplate overload fills in a render whose form tells which of its fields were set, and
 * AddRender stores it. AddRender and Show both end in ImpressIfShowing, which decides whether the
 * ad is now seen for the first time.
 */
#include "platform/sdk/sim_native_overlay_ad.h"

#include <utility>

namespace stunt {

namespace {

using NativeRender = SimAdNetworkSdk::NativeRender;

}  // namespace

SimNativeOverlayAd::SimNativeOverlayAd(SimAdNetworkSdk& sdk, const AdResponse& response)
    : sdk_(sdk), adUnitId_(response.adUnitId), serial_(response.adSerial), responseInfo_(response.responseInfo) {}

void SimNativeOverlayAd::SetHandlers(Handlers handlers) {
  std::lock_guard lock(mutex_);
  handlers_ = std::move(handlers);
}

void SimNativeOverlayAd::RenderTemplate(const NativeTemplateStyle& style, AdPosition position) {
  NativeRender render;
  render.form = NativeRender::Form::AtPosition;
  render.style = style;
  render.position = position;
  AddRender(std::move(render));
}

void SimNativeOverlayAd::RenderTemplate(const NativeTemplateStyle& style, int x, int y) {
  NativeRender render;
  render.form = NativeRender::Form::AtPoint;
  render.style = style;
  render.x = x;
  render.y = y;
  AddRender(std::move(render));
}

void SimNativeOverlayAd::RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, AdPosition position) {
  NativeRender render;
  render.form = NativeRender::Form::SizedAtPosition;
  render.style = style;
  render.size = size;
  render.position = position;
  AddRender(std::move(render));
}

void SimNativeOverlayAd::RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, int x, int y) {
  NativeRender render;
  render.form = NativeRender::Form::SizedAtPoint;
  render.style = style;
  render.size = size;
  render.x = x;
  render.y = y;
  AddRender(std::move(render));
}

void SimNativeOverlayAd::Show() {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    // Before the first render this only marks the ad visible; the impression waits for the render.
    visible_ = true;
  }
  sdk_.RecordShow(AdFormat::Native, adUnitId_, serial_);
  ImpressIfShowing();
}

void SimNativeOverlayAd::Hide() {
  std::lock_guard lock(mutex_);
  // The impression flag stays as it is, so hiding and showing again raises no second impression.
  visible_ = false;
}

void SimNativeOverlayAd::Destroy() {
  std::lock_guard lock(mutex_);
  // Final: later renders and shows are ignored, though Record still returns the earlier renders.
  destroyed_ = true;
  visible_ = false;
  handlers_ = {};
}

SimAdNetworkSdk::NativeAdRecord SimNativeOverlayAd::Record() const {
  std::lock_guard lock(mutex_);
  return {adUnitId_, serial_, visible_, destroyed_, renders_};
}

void SimNativeOverlayAd::AddRender(SimAdNetworkSdk::NativeRender render) {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    renders_.push_back(std::move(render));
    // A render brings a hidden ad back on screen.
    visible_ = true;
  }
  sdk_.RecordShow(AdFormat::Native, adUnitId_, serial_);
  ImpressIfShowing();
}

void SimNativeOverlayAd::ImpressIfShowing() {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_ || !visible_ || renders_.empty() || impressed_) return;
    // Tested and set under one lock, so two threads cannot both raise the impression. For Show,
    // render, Show, only the render gets this far.
    impressed_ = true;
  }
  const AdValue paid = sdk_.ShowPlanFor(AdFormat::Native).paid;
  // The paid value is fixed now, but the handlers are read on delivery, so ones set in between are
  // used. Hiding the ad in between does not cancel the events; destroying it does.
  sdk_.AnswerAfter(0.0, [self = shared_from_this(), paid] {
    Handlers handlers;
    {
      std::lock_guard lock(self->mutex_);
      if (self->destroyed_) return;
      handlers = self->handlers_;
    }
    RunAction(handlers.impression);
    if (handlers.paid) handlers.paid(paid);
  });
}

}  // namespace stunt
