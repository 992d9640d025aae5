/*
 * Runs a list of app-open units and decides which one loads or shows. A load by index hands retry
 * and reload to the unit itself, while an automatic load switches both off in the unit and does
 * them here, so that the next attempt can go to another unit. _lastAdIndex links loading to
 * showing: loads record it, and shows or queries with a negative index read it. A stop counter
 * lets a destroy cancel the retry of a load that has not answered yet.
 */
#include "ads/app_opened_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/ad_unit_list.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string IndexLine(const char* text, int index, const AppOpenAdUnit& unit) {
  return text + std::to_string(index) + " with ID : " + unit.AdUnitID();
}

}  // namespace

const ClassBindings* AppOpenedAd::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("AppOpenedAd")
          .Op("LoadAppOpenAdAuto", &AppOpenedAd::LoadAppOpenAdAuto)
          .Op("LoadAppOpenAdAtIndex", &AppOpenedAd::LoadAppOpenAdAtIndex)
          .Field("TEST_AD_ID", &AppOpenedAd::TEST_AD_ID)
          .Field("_adIDIndex", &AppOpenedAd::_adIDIndex)
          .Field("_lastAdIndex", &AppOpenedAd::_lastAdIndex)
          .Field("_adRequestsSent", &AppOpenedAd::_adRequestsSent)
          .Field("RestrictBackgroundAppOpen", &AppOpenedAd::RestrictBackgroundAppOpen)
          .Record("_appOpenAdUnits", &AppOpenedAd::_appOpenAdUnits, AppOpenAdUnit::Bindings())
          .Field("_adReloadRoutine", &AppOpenedAd::_adReloadRoutine)
          .QueryInt("IsAdAvailable", &AppOpenedAd::IsAdAvailable)
          .OpIntFn("LoadAppOpenAd", [](Component& c, int i) { static_cast<AppOpenedAd&>(c).LoadAppOpenAd(i, true); })
          .OpText("LoadAppOpenAd",
                  [](Component& c, const std::string& s) {
                    // The numbers are position and fallback, so a text without arguments means an
                    // automatic load with reload on.
                    const TextArgs a(s);
                    static_cast<AppOpenedAd&>(c).LoadAppOpenAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpIntFn("ShowAppOpenAd", [](Component& c, int i) { static_cast<AppOpenedAd&>(c).ShowAppOpenAd(i); })
          .OpText("DestroyAppOpenAd", [](Component& c, const std::string& s) {
            const TextArgs a(s);
            static_cast<AppOpenedAd&>(c).DestroyAppOpenAd(a.Int(0, -1), a.Bool(1, true));
          });
  return &bindings;
}

void AppOpenedAd::LoadAppOpenAd(int adIndex, bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail) {
  if (adIndex >= 0) {
    AppOpenAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Admob - Loading App Open Ad at Index : ", adIndex, *unit));
    // Recorded before the readiness test, so a later show with a negative index finds this unit
    // even when no new request is needed.
    KeepLastIndex(adIndex);
    if (unit->IsAdAvailable()) {
      Log::Info(IndexLine("Admob - AppOpen Ad already loaded at Index : ", adIndex, *unit));
      return;
    }
    unit->LoadAppOpenAd(true, reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                        std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail));
    return;
  }
  AppOpenAdUnit* current = Unit(_adIDIndex);
  if (!current) return;
  Log::Info(IndexLine("Admob - Loading App Open Ad at Index : ", _adIDIndex, *current));
  // A ready current unit ends the call before AdIDIndex runs, so the rotation does not move on and
  // no request is sent. The reload argument plays no part on this automatic path.
  if (current->IsAdAvailable()) {
    Log::Info(IndexLine("Admob - AppOpen Ad already loaded at Index : ", _adIDIndex, *current));
    KeepLastIndex(_adIDIndex);
    return;
  }
  const int chosen = AdIDIndex();
  if (chosen < 0) return;
  // Retries and reloads carry this call's own seven callbacks along.
  Action reloadNext = AdUnitList::WhileAlive(this, [onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose,
                                                    onViewSuccess, onViewFail](AppOpenedAd& w) {
    // Passes on the caller's original callbacks, not the combined ones below; otherwise each round
    // would wrap another reset and retry around the last.
    w.LoadAppOpenAd(-1, true, onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose, onViewSuccess, onViewFail);
  });
  Action resetOnSuccess = AdUnitList::WhileAlive(this, [](AppOpenedAd& w) { w.ResetReloadRequests(); });
  Action retryOnFail = AdUnitList::WhileAlive(this, [reloadNext, stops = stops_](AppOpenedAd& w) {
    // The count was copied when the load began. If it was 0 and a stopping destroy has since made
    // it 1, the late failure starts no retry.
    if (w.stops_ != stops) return;
    AdRetry::Start(w._adRequestsSent, w._adReloadRoutine, reloadNext,
                   AdUnitList::WhileAlive(&w, [](AppOpenedAd& x) { x.ResetReloadRequests(); }));
  });
  // Both unit flags are false because the combined callbacks do that work; with them on, the unit
  // and this class would both load again. A failed load goes through the back-off, while a close
  // or failed show calls reloadNext directly.
  _appOpenAdUnits[static_cast<size_t>(chosen)].LoadAppOpenAd(
      false, false, onAdRequested, Combine(onLoadSuccess, resetOnSuccess), Combine(onLoadFail, retryOnFail), onAdOpen,
      Combine(onAdClose, reloadNext), onViewSuccess, Combine(onViewFail, reloadNext));
}

void AppOpenedAd::LoadAppOpenAdAuto() { LoadAppOpenAd(-1, true); }

void AppOpenedAd::LoadAppOpenAdAtIndex(int adIndex) { LoadAppOpenAd(adIndex, true); }

void AppOpenedAd::ShowAppOpenAd(int adIndex, Action onShow, Action onAdNotAvailable, Action onViewFail, Action onAdOpen,
                                Action onAdClose) {
  int index = adIndex < 0 ? _lastAdIndex : adIndex;
  AdUnitList::AttachAll(*this, _appOpenAdUnits, TEST_AD_ID, &AdManager::AppOpenAdEvents);
  // Unit 0 wins even over an explicit index: with unit 0 ready, a request for 2 shows 0. The units
  // are attached above because this test comes before Unit does it, and the empty test must come
  // first since front() needs an element.
  if (!_appOpenAdUnits.empty() && _appOpenAdUnits.front().IsAdAvailable()) index = 0;
  AppOpenAdUnit* unit = Unit(index);
  // When the lookup finds no unit the call ends here, and none of the callbacks runs,
  // onAdNotAvailable included.
  if (!unit) return;
  Log::Info(IndexLine("Admob - Showing App Open ad at index : ", index, *unit));
  unit->ShowAppOpenAd(std::move(onShow), std::move(onAdNotAvailable), std::move(onViewFail), std::move(onAdOpen),
                      std::move(onAdClose));
}

bool AppOpenedAd::IsAdAvailable(int adIndex) {
  // Unit 0 gets no preference here, unlike in a show.
  const AppOpenAdUnit* unit = Unit(adIndex < 0 ? _lastAdIndex : adIndex);
  return unit && unit->IsAdAvailable();
}

void AppOpenedAd::DestroyAppOpenAd(int adIndex, bool stopReloading) {
  if (stopReloading) {
    // The counter deals with a load still on its way, and the reset with a retry that is already
    // waiting; one alone would miss the other case.
    ++stops_;
    ResetReloadRequests();
  }
  AdUnitList::AttachAll(*this, _appOpenAdUnits, TEST_AD_ID, &AdManager::AppOpenAdEvents);
  AdUnitList::ForOneOrAll(*this, _appOpenAdUnits, adIndex,
                          [stopReloading](AppOpenAdUnit& unit) { unit.DestroyAppOpenAd(stopReloading); });
}

// This is more than a getter: it makes the selection and records it as the last index. A negative
// result leaves the last index as it was.
int AppOpenedAd::AdIDIndex() {
  const int chosen = AdUnitList::Select(*this, _appOpenAdUnits, _adIDIndex, true);
  if (chosen >= 0) _lastAdIndex = chosen;
  return chosen;
}

void AppOpenedAd::ResetReloadRequests() { AdRetry::Reset(Ref<Component>(this), _adRequestsSent, _adReloadRoutine); }

AppOpenAdUnit* AppOpenedAd::Unit(int adIndex) {
  // Attaching on each lookup means callers need no setup step. The pointer refers into the vector,
  // so it holds only while the list is not resized.
  AdUnitList::AttachAll(*this, _appOpenAdUnits, TEST_AD_ID, &AdManager::AppOpenAdEvents);
  return AdUnitList::At(*this, _appOpenAdUnits, adIndex);
}

void AppOpenedAd::KeepLastIndex(int adIndex) {
  // There is no range check, so the index must be one that Unit has already accepted. Units
  // excluded from autoplay do not become the target of a later show with a negative index.
  if (!_appOpenAdUnits[static_cast<size_t>(adIndex)].ExcludeFromAutoplay()) _lastAdIndex = adIndex;
}

}  // namespace stunt
