/*
 * Connects the rewarded format to the full-screen wrapper template it shares its logic with. The
 * format struct hands that template the unit list, the event records, the log texts and three
 * adapters that call the unit's own load, show and destroy. The component's public methods then
 * only pass themselves and their arguments to the wrapper, which works on the private state it
 * reaches as a friend. The bindings expose the same methods by name, with defaults filled in for
 * arguments a text or integer call cannot carry.
 */
#include "ads/rewardedd_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/full_screen_wrapper.h"

namespace stunt {

// This specialization has to be declared before anything instantiates the wrapper for RewardeddAd,
// so it stands ahead of the alias and the methods below.
template <>
struct FullScreenWrapperFormat<RewardeddAd> {
  using Unit = RewardedAdUnit;
  // A pointer to member rather than a reference: the wrapper applies it to whichever component it
  // was given, so no instance is tied to the format.
  static constexpr auto kUnits = &RewardeddAd::_rewardedAdUnits;
  static constexpr AdUnit::Records kRecords = &AdManager::RewardedAdEvents;
  static constexpr const char* kLoading = "Admob - Loading Rewarded Ad at Index : ";
  static constexpr const char* kAlreadyLoaded = "Admob - Rewarded Ad already loaded at Index : ";
  static constexpr const char* kLoadingInstant = "Admob - Loading Instant Rewarded Ad at Index : ";
  static constexpr const char* kShowing = "Admob - Showing Rewarded ad at index : ";
  static constexpr const char* kShowingInstant = "Admob - Showing Instant Rewarded ad at index : ";
  // Units excluded from autoplay never become the last index.
  static constexpr bool kLastIndexFollowsEveryLoad = false;

  // Keeps the caller's onLoadSuccess and the extra thenOnSuccess as separate arguments, so the
  // unit can tell the two apart.
  static void Load(Unit& unit, bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                   Action thenOnSuccess) {
    unit.LoadRewardedAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                        std::move(thenOnSuccess));
  }
  // The callback bundle is taken by value so its members can be moved out one by one. They must
  // stay in the unit's parameter order: open, close, view success, view fail, reward.
  static void Show(Unit& unit, bool reload, FullScreenShow::Callbacks c) {
    unit.ShowRewardedAd(reload, std::move(c.onAdOpen), std::move(c.onAdClose), std::move(c.onViewSuccess),
                        std::move(c.onViewFail), std::move(c.onRewardGranted));
  }
  static void Destroy(Unit& unit, bool stopReloading) { unit.DestroyRewardedAd(stopReloading); }
};

namespace {

using Shared = FullScreenWrapper<RewardeddAd>;

}  // namespace

const ClassBindings* RewardeddAd::GetBindings() const {
  // Built on the first call and shared by all instances afterwards, so the returned pointer stays
  // valid and the table is not rebuilt.
  static const ClassBindings bindings =
      ClassBindings("RewardeddAd")
          .Record("_rewardedAdUnits", &RewardeddAd::_rewardedAdUnits, RewardedAdUnit::Bindings())
          .Op("LoadRewardedAdAuto", &RewardeddAd::LoadRewardedAdAuto)
          .Op("LoadRewardedAdAtIndex", &RewardeddAd::LoadRewardedAdAtIndex)
          .Field("TEST_AD_ID", &RewardeddAd::TEST_AD_ID)
          .Field("_adIDIndex", &RewardeddAd::_adIDIndex)
          .Field("_lastAdIndex", &RewardeddAd::_lastAdIndex)
          .Field("_adRequestsSent", &RewardeddAd::_adRequestsSent)
          .QueryInt("IsAdAvailable", &RewardeddAd::IsAdAvailable)
          .OpIntFn("LoadRewardedAd", [](Component& c, int i) { static_cast<RewardeddAd&>(c).LoadRewardedAd(i); })
          .OpIntFn("ShowRewardedAd", [](Component& c, int i) { static_cast<RewardeddAd&>(c).ShowRewardedAd(i, true); })
          .OpText("ShowRewardedAd",
                  [](Component& c, const std::string& s) {
                    // With no arguments this shows index -1, the last index, and reloads
                    // afterwards, because the fallbacks are -1 and true.
                    const TextArgs a(s);
                    static_cast<RewardeddAd&>(c).ShowRewardedAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpIntFn("InstantRewarded",
                   [](Component& c, int i) {
                     // An integer call has no way to carry callbacks, so the three load and five
                     // show callbacks are all passed as null.
                     static_cast<RewardeddAd&>(c).InstantRewarded(i, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                  nullptr, nullptr, nullptr);
                   })
          .OpText("DestroyRewardedAd", [](Component& c, const std::string& s) {
            const TextArgs a(s);
            static_cast<RewardeddAd&>(c).DestroyRewardedAd(a.Int(0, -1), a.Bool(1, true));
          });
  return &bindings;
}

void RewardeddAd::LoadRewardedAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  Shared::Load(*this, adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

// The index -1 asks for the automatic load instead of one particular unit.
void RewardeddAd::LoadRewardedAdAuto() { LoadRewardedAd(-1); }

void RewardeddAd::LoadRewardedAdAtIndex(int adIndex) { LoadRewardedAd(adIndex); }

void RewardeddAd::ShowRewardedAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                 Action onViewFail, Action onRewardGranted) {
  // The braces fill the callback bundle by position, so a change to the order of its fields must
  // be matched here and in InstantRewarded.
  Shared::Show(*this, adIndex, reload,
               {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                std::move(onRewardGranted)});
}

void RewardeddAd::InstantRewarded(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                  Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail,
                                  Action onRewardGranted) {
  Shared::Instant(*this, adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                  {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                   std::move(onRewardGranted)});
}

bool RewardeddAd::IsAdAvailable(int adIndex) { return Shared::IsAdAvailable(*this, adIndex); }

void RewardeddAd::DestroyRewardedAd(int adIndex, bool stopReloading) { Shared::Destroy(*this, adIndex, stopReloading); }

}  // namespace stunt
