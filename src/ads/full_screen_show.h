#pragma once

#include <string>

#include "ads/ad_unit.h"
#include "platform/engine/action.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/loaded_ad.h"

namespace stunt {

class AdManager;

// The show of an interstitial, rewarded or rewarded-interstitial ad: the
// handlers of the SDK's events and of the reward, which the three unit kinds
// share. Each event logs the format's line, tells the placement rules (when
// the format does), delivers the caller's callback with the format's event on
// the next frame and keeps the manager's active flag; a close or a show
// failure then runs the unit's reload check. Only the first close or show
// failure of a show counts.
class FullScreenShow {
 public:
  // Written before the line of a close or show failure that the network
  // reported again for a show already finished; nothing else happens.
  static constexpr const char* kRepeatedClose = "Admob - the network reported the end of a finished show again: ";
  struct Format {
    AdUnit::Records records = nullptr;
    bool AdManager::*activeFlag = nullptr;
    bool notifiesPlacement = true;
    void (*trackPaid)(const AdValue&, const LoadedAd*) = nullptr;
    const char* opened = "";
    const char* closed = "";
    const char* failedToShow = "";  // the SDK's error text follows
    const char* impression = "";
    const char* paid = nullptr;  // a line for the paid event, when the format logs one
  };
  struct Callbacks {
    Action onAdOpen;
    Action onAdClose;
    Action onViewSuccess;
    Action onViewFail;
    Action onRewardGranted;
  };

  // The handlers for one show of `ad`; `afterCompletion` runs after a close
  // or a show failure.
  static FullScreenAd::Handlers Handlers(const Format& format, const FullScreenAd* ad, const Callbacks& callbacks,
                                         Action afterCompletion);
  // Logs "Reward <type> Granted : <amount>", then delivers `onRewardGranted`
  // with the format's OnRewardGranted on the next frame.
  static FullScreenAd::RewardCallback RewardHandler(const Format& format, Action onRewardGranted);
  // The amount in its shortest exact form: 10 reads "10", 2.5 reads "2.5".
  static std::string AmountText(double amount);

 private:
  static void SetActive(const Format& format, bool active);
};

}  // namespace stunt
