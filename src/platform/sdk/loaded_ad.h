#pragma once

#include <string>

#include "platform/sdk/ad_network_types.h"

namespace stunt {

// What every loaded ad object answers, whatever its format: the unit it was
// loaded for and how it was served. The format's own objects (interstitial,
// banner view...) add showing and events on top.
class LoadedAd {
 public:
  virtual ~LoadedAd() = default;

  virtual AdFormat Format() const = 0;
  virtual const std::string& AdUnitId() const = 0;
  // Null when the SDK has no response information for the ad.
  virtual const ResponseInfo* GetResponseInfo() const = 0;
};

}  // namespace stunt
