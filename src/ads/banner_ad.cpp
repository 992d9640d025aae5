/*
 * Runs a list of banner units and passes loads, visibility, position and destruction on to them. A
 * negative index in LoadBannerAd selects a unit and adds a retry that selects again after a
 * failure; a given index and the collapsible form go through LoadAt and add no retry here. The
 * retry state and the stop counter are shared by the automatic loads, so a success or a stopping
 * destroy resets them for the whole list.
 */
#include "ads/banner_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/ad_unit_list.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string LoadingLine(int index, const BannerAdUnit& unit) {
  return "Admob - Loading Banner Ad at Index : " + std::to_string(index) + " with ID : " + unit.AdUnitID();
}

}  // namespace

const ClassBindings* BannerAd::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("BannerAd")
          .Record("_bannerAdUnits", &BannerAd::_bannerAdUnits, BannerAdUnit::Bindings())
          .Op("LoadBannerAdAuto", &BannerAd::LoadBannerAdAuto)
          .Op("LoadBannerAdAtIndex", &BannerAd::LoadBannerAdAtIndex)
          .Op("LoadCollapsibleBannerAd", &BannerAd::LoadCollapsibleBannerAd)
          .Field("TEST_AD_ID", &BannerAd::TEST_AD_ID)
          .Field("_adIDIndex", &BannerAd::_adIDIndex)
          .Field("_adRequestsSent", &BannerAd::_adRequestsSent)
          .QueryInt("IsAdAvailable", &BannerAd::IsAdAvailable)
          .OpIntFn("LoadBannerAd", [](Component& c, int i) { static_cast<BannerAd&>(c).LoadBannerAd(i); })
          .OpIntFn("CollapsibleBannerAd", [](Component& c, int i) { static_cast<BannerAd&>(c).CollapsibleBannerAd(i); })
          .OpText("ToggleBannerAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<BannerAd&>(c).ToggleBannerAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("SetBannerAdPosition",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    // The position travels as the integer value of AdPosition, with 0 when the
                    // text gives none.
                    static_cast<BannerAd&>(c).SetBannerAdPosition(a.Int(0, -1), static_cast<AdPosition>(a.Int(1, 0)));
                  })
          .OpText("DestroyBannerAd", [](Component& c, const std::string& s) {
            const TextArgs a(s);
            static_cast<BannerAd&>(c).DestroyBannerAd(a.Int(0, -1), a.Bool(1, true));
          });
  return &bindings;
}

void BannerAd::LoadBannerAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                            Action onViewSuccess) {
  if (adIndex >= 0) {
    LoadAt(adIndex, false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
           std::move(onViewSuccess));
    return;
  }
  // This lookup guards against a missing unit and attaches the list before the selection. The line
  // logged names _adIDIndex as it stands before AdIDIndex runs, so the unit that loads can be a
  // different one.
  const BannerAdUnit* current = Unit(_adIDIndex);
  if (!current) return;
  Log::Info(LoadingLine(_adIDIndex, *current));
  const int chosen = AdIDIndex();
  if (chosen < 0) return;
  Action resetOnSuccess = AdUnitList::WhileAlive(this, [](BannerAd& w) { w.ResetReloadRequests(); });
  // The callbacks are captured by copy because the failure arrives after this call has returned,
  // and the retry needs them once more.
  Action retryOnFail = AdUnitList::WhileAlive(this, [onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess,
                                                     stops = stops_](BannerAd& w) {
    // A stopping destroy since the load began has raised the counter, for example from 0 to 1, and
    // the failure then ends without a new attempt.
    if (w.stops_ != stops) return;
    Action again = AdUnitList::WhileAlive(&w, [onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess](BannerAd& x) {
      // The retry comes in again with -1, so it makes a fresh selection instead of repeating the
      // failed unit by index. It passes the plain callbacks, since the reset and retry are
      // combined anew on each pass.
      x.LoadBannerAd(-1, onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess);
    });
    AdRetry::Start(w._adRequestsSent, w._adReloadRoutine, std::move(again),
                   AdUnitList::WhileAlive(&w, [](BannerAd& x) { x.ResetReloadRequests(); }));
  });
  _bannerAdUnits[static_cast<size_t>(chosen)].LoadBannerAd(false, false, onAdRequested,
                                                           Combine(onLoadSuccess, std::move(resetOnSuccess)),
                                                           Combine(onLoadFail, std::move(retryOnFail)), onViewSuccess);
}

void BannerAd::CollapsibleBannerAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                   Action onViewSuccess) {
  // No automatic choice is made here: the index goes to the lookup as given, and without a unit
  // nothing is loaded and no callback runs.
  LoadAt(adIndex, true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
         std::move(onViewSuccess));
}

// The bindings take a member pointer, and default arguments are not part of a function's type, so
// LoadBannerAd could not be bound there with its callbacks left out. The two methods below serve
// the same end.
void BannerAd::LoadBannerAdAuto() { LoadBannerAd(-1); }

void BannerAd::LoadBannerAdAtIndex(int adIndex) { LoadBannerAd(adIndex); }

void BannerAd::LoadCollapsibleBannerAd(int adIndex) { CollapsibleBannerAd(adIndex); }

void BannerAd::ToggleBannerAd(int adIndex, bool show) {
  // ForOneOrAll works on the list directly and not through Unit, so the units have to be attached
  // here first.
  AdUnitList::AttachAll(*this, _bannerAdUnits, TEST_AD_ID, &AdManager::BannerAdEvents);
  AdUnitList::ForOneOrAll(*this, _bannerAdUnits, adIndex, [show](BannerAdUnit& unit) { unit.ToggleBannerAd(show); });
}

void BannerAd::SetBannerAdPosition(int adIndex, AdPosition position) {
  if (BannerAdUnit* unit = Unit(adIndex)) unit->SetBannerAdPosition(position);
}

bool BannerAd::IsAdAvailable(int adIndex) {
  // A negative index has no special meaning in this query, as this class keeps no last index to
  // fall back on.
  const BannerAdUnit* unit = Unit(adIndex);
  return unit && unit->IsAdAvailable();
}

void BannerAd::DestroyBannerAd(int adIndex, bool stopReloading) {
  if (stopReloading) {
    // Raised so that an automatic load still waiting for its answer sees the change and does not
    // retry; the reset below covers a retry that is already scheduled.
    ++stops_;
    ResetReloadRequests();
  }
  AdUnitList::AttachAll(*this, _bannerAdUnits, TEST_AD_ID, &AdManager::BannerAdEvents);
  AdUnitList::ForOneOrAll(*this, _bannerAdUnits, adIndex,
                          [stopReloading](BannerAdUnit& unit) { unit.DestroyBannerAd(stopReloading); });
}

int BannerAd::AdIDIndex() { return AdUnitList::Select(*this, _bannerAdUnits, _adIDIndex, false); }

void BannerAd::ResetReloadRequests() { AdRetry::Reset(Ref<Component>(this), _adRequestsSent, _adReloadRoutine); }

BannerAdUnit* BannerAd::Unit(int adIndex) {
  // Attaches the units on each lookup, so the public methods work in whatever order they are
  // called. Callers must test the result for null.
  AdUnitList::AttachAll(*this, _bannerAdUnits, TEST_AD_ID, &AdManager::BannerAdEvents);
  return AdUnitList::At(*this, _bannerAdUnits, adIndex);
}

void BannerAd::LoadAt(int adIndex, bool collapsible, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                      Action onViewSuccess) {
  BannerAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  Log::Info(LoadingLine(adIndex, *unit));
  // The caller's callbacks go to the unit unchanged, without the reset and retry of the automatic
  // path, so a failure here leaves this class's retry count alone.
  unit->LoadBannerAd(false, collapsible, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                     std::move(onViewSuccess));
}

}  // namespace stunt
