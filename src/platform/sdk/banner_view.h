#pragma once

#include <functional>

#include "platform/engine/action.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/loaded_ad.h"

namespace stunt {

// A banner view the SDK created for one ad unit, with a size and an anchor
// position. It is visible from its creation until hidden; a load raises
// loaded or load-failed, and impression and paid follow once a loaded banner
// is visible.
class BannerView : public LoadedAd {
 public:
  struct Handlers {
    Action loaded;
    std::function<void(const AdError&)> loadFailed;
    Action impression;
    std::function<void(const AdValue&)> paid;
  };

  // Replaces the handlers of an earlier subscription.
  virtual void SetHandlers(Handlers handlers) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(AdPosition position) = 0;
  // Removes the view; it fires nothing more.
  virtual void Destroy() = 0;
};

}  // namespace stunt
