#pragma once

#include <functional>

#include "platform/engine/action.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/loaded_ad.h"

namespace stunt {

// A loaded native ad that the SDK draws over the game from one of its
// templates. Rendering lays it out and shows it; impression and paid follow
// once it is on screen.
class NativeOverlayAd : public LoadedAd {
 public:
  struct Handlers {
    Action impression;
    std::function<void(const AdValue&)> paid;
  };

  // Replaces the handlers of an earlier subscription.
  virtual void SetHandlers(Handlers handlers) = 0;
  // The four render forms: the template's own size at an anchor or at a
  // point (x, y), or a given size at an anchor or at a point.
  virtual void RenderTemplate(const NativeTemplateStyle& style, AdPosition position) = 0;
  virtual void RenderTemplate(const NativeTemplateStyle& style, int x, int y) = 0;
  virtual void RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, AdPosition position) = 0;
  virtual void RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, int x, int y) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Releases the ad; it fires nothing more.
  virtual void Destroy() = 0;
};

}  // namespace stunt
