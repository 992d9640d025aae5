/*
 * Connects the interstitial component to the shared wrapper logic and exposes it by name through
 * the bindings. The format specialisation forwards load, show and destroy to one unit, while
 * FullScreenWrapper picks the unit and keeps the cursor, last index and retry state in this
 * component's fields. Retries exist on two levels: a unit repeats its own failed load by index,
 * and the wrapper repeats a failed automatic load. ResetInterstitialAdRetries stops only the first
 * kind, for one unit.
 */
#include "ads/interstitiall_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/full_screen_wrapper.h"
#include "platform/engine/log.h"

namespace stunt {

template <>
struct FullScreenWrapperFormat<InterstitiallAd> {
  using Unit = InterstitialAdUnit;
  static constexpr auto kUnits = &InterstitiallAd::_interstitialAdUnits;
  static constexpr AdUnit::Records kRecords = &AdManager::InterstitialAdEvents;
  // The index is appended directly, which is why the text ends in a space: unit 2 logs "... at
  // Index : 2 with ID : " and then its ID.
  static constexpr const char* kLoading = "Admob - Loading Interstitial Ad at Index : ";
  static constexpr const char* kAlreadyLoaded = "Admob - Interstitial Ad already loaded at Index : ";
  static constexpr const char* kLoadingInstant = "Admob - Loading Instant Interstitial Ad at Index : ";
  static constexpr const char* kShowing = "Admob - Showing Interstitial ad at index : ";
  static constexpr const char* kShowingInstant = "Admob - Showing Instant Interstitial ad at index : ";
  // Units excluded from autoplay never become the last index.
  static constexpr bool kLastIndexFollowsEveryLoad = false;

  static void Load(Unit& unit, bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                   Action thenOnSuccess) {
    unit.LoadInterstitialAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                            std::move(thenOnSuccess));
  }
  // The reload after a show by index also makes that unit's reload retry.
  static void Show(Unit& unit, bool reload, FullScreenShow::Callbacks c) {
    // The first `reload` asks for a new load after the show, the second sets the unit's
    // _reloadOnLoadFail. Shows of the last index and instant shows arrive here with false, so they
    // leave that flag alone. The reward action in `c` is not used.
    unit.ShowInterstitialAd(reload, reload, std::move(c.onAdOpen), std::move(c.onAdClose), std::move(c.onViewSuccess),
                            std::move(c.onViewFail));
  }
  static void Destroy(Unit& unit, bool stopReloading) { unit.DestroyInterstitialAd(stopReloading); }
};

namespace {

using Shared = FullScreenWrapper<InterstitiallAd>;

}  // namespace

// LoadInterstititalAdOneTime has two overloads, so its address needs the cast to pick the one
// taking a single int. ShowInterstitialAd is registered twice: the integer form always reloads,
// while the text form also carries the reload choice.
const ClassBindings* InterstitiallAd::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("InterstitiallAd")
          .Op("LoadInterstitialAdAuto", &InterstitiallAd::LoadInterstitialAdAuto)
          .Op("LoadInterstitialAdAtIndex", &InterstitiallAd::LoadInterstitialAdAtIndex)
          .Op("LoadInterstititalAdOneTime",
              static_cast<void (InterstitiallAd::*)(int)>(&InterstitiallAd::LoadInterstititalAdOneTime))
          .Field("TEST_AD_ID", &InterstitiallAd::TEST_AD_ID)
          .Field("_adIDIndex", &InterstitiallAd::_adIDIndex)
          .Field("_lastAdIndex", &InterstitiallAd::_lastAdIndex)
          .Field("_adRequestsSent", &InterstitiallAd::_adRequestsSent)
          .Record("_interstitialAdUnits", &InterstitiallAd::_interstitialAdUnits, InterstitialAdUnit::Bindings())
          .Field("_adReloadRoutine", &InterstitiallAd::_adReloadRoutine)
          .Field("_onAdRequested", &InterstitiallAd::_onAdRequested)
          .Field("_onLoadSuccess", &InterstitiallAd::_onLoadSuccess)
          .Field("_onLoadFail", &InterstitiallAd::_onLoadFail)
          .QueryInt("IsAdAvailable", &InterstitiallAd::IsAdAvailable)
          .OpIntFn("ResetInterstitialAdRetries",
                   [](Component& c, int i) { static_cast<InterstitiallAd&>(c).ResetInterstitialAdRetries(i); })
          .OpIntFn("LoadInterstititalAd",
                   [](Component& c, int i) { static_cast<InterstitiallAd&>(c).LoadInterstititalAd(i); })
          .OpIntFn("ShowInterstitialAd",
                   [](Component& c, int i) { static_cast<InterstitiallAd&>(c).ShowInterstitialAd(i, true); })
          .OpText("ShowInterstitialAd",
                  [](Component& c, const std::string& s) {
                    // Position 0 is the unit index and position 1 the reload choice. An index of
                    // -1 shows the unit at the last index.
                    const TextArgs a(s);
                    static_cast<InterstitiallAd&>(c).ShowInterstitialAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpIntFn("InstantInterstitial",
                   [](Component& c, int i) {
                     // A call by name has no way to hand over actions, so all seven are null.
                     static_cast<InterstitiallAd&>(c).InstantInterstitial(i, nullptr, nullptr, nullptr, nullptr,
                                                                          nullptr, nullptr, nullptr);
                   })
          .OpText("DestroyInterstitialAd", [](Component& c, const std::string& s) {
            const TextArgs a(s);
            static_cast<InterstitiallAd&>(c).DestroyInterstitialAd(a.Int(0, -1), a.Bool(1, true));
          });
  return &bindings;
}

void InterstitiallAd::LoadInterstititalAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  // A negative index starts the automatic load, which stores these callbacks and uses them again
  // for its own reloads. With an index, they go to that unit's load alone.
  Shared::Load(*this, adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void InterstitiallAd::LoadInterstititalAdOneTime(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                                 Action onLoadFail) {
  // Calls LoadAt directly with `reload` false, so a failure starts no retry. This also skips the
  // negative index rule of Load: -1 is not turned into an automatic load here. A unit in the
  // rotation still becomes the last index.
  Shared::LoadAt(*this, adIndex, "Admob - Loading Interstitial Ad One Time at Index : ", false,
                 std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void InterstitiallAd::LoadInterstititalAdOneTime(int adIndex) {
  LoadInterstititalAdOneTime(adIndex, nullptr, nullptr, nullptr);
}

void InterstitiallAd::LoadInterstitialAdAuto() { LoadInterstititalAd(-1); }

void InterstitiallAd::LoadInterstitialAdAtIndex(int adIndex) { LoadInterstititalAd(adIndex); }

void InterstitiallAd::ShowInterstitialAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                                         Action onViewSuccess, Action onViewFail) {
  // With an index the unit reloads itself, and that load retries on failure. With a negative index
  // the wrapper's automatic load follows instead, so the next ad may come from a different unit.
  Shared::Show(*this, adIndex, reload,
               {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), nullptr});
}

void InterstitiallAd::InstantInterstitial(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                          Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail) {
  // A ready unit is shown at once and the three load actions do not run. Otherwise it is loaded
  // without retry, and the show actions are kept until that load succeeds.
  Shared::Instant(
      *this, adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
      {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), nullptr});
}

// An index without a unit gives false, after an error line from the lookup.
bool InterstitiallAd::IsAdAvailable(int adIndex) { return Shared::IsAdAvailable(*this, adIndex); }

void InterstitiallAd::DestroyInterstitialAd(int adIndex, bool stopReloading) {
  // With `stopReloading` this also resets the wrapper's own retries, which
  // ResetInterstitialAdRetries leaves running.
  Shared::Destroy(*this, adIndex, stopReloading);
}

void InterstitiallAd::ResetInterstitialAdRetries(int adIndex) {
  InterstitialAdUnit* unit = Shared::At(*this, adIndex);
  if (!unit) return;
  Log::Info("Admob - Interstitial Reloading Stopped At Index: " + std::to_string(adIndex));
  // Clearing the flag covers a load still on the way, whose failure then starts no retry; the
  // reset after it deals with the retry state the unit already holds. Neither step destroys the ad
  // held by the unit.
  unit->_reloadOnLoadFail = false;
  unit->ResetReloadRequests();
}

}  // namespace stunt
