/*
 * Runs a list of native units by index and turns an index of -1 into a rotation over them. Loads
 * with a real index are handed to that unit, which retries by itself; automatic loads clear the
 * previously chosen unit, pick the next through AdIDIndex and are retried here. Unit lookups
 * attach the list first, so the public calls can come in any order once the lists are configured.
 * _lastAdIndex links the two halves: an automatic load writes it, and a show with a negative index
 * reads it.
 */
#include "ads/native_ad.h"

#include <utility>

#include "ads/ad_retry.h"
#include "ads/ad_unit_list.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string IndexLine(const char* text, int index, const NativeAdUnit& unit) {
  return text + std::to_string(index) + " with ID : " + unit.AdUnitID();
}

}  // namespace

const ClassBindings* NativeAd::GetBindings() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid and every instance shares one table.
  static const ClassBindings bindings =
      ClassBindings("NativeAd")
          .Record("_nativeAdTemplates", &NativeAd::_nativeAdTemplates, NativeAdTemplate::Bindings())
          .Op("LoadNativeAdAuto", &NativeAd::LoadNativeAdAuto)
          .Op("LoadNativeAdAtIndex", &NativeAd::LoadNativeAdAtIndex)
          .Field("TEST_AD_ID", &NativeAd::TEST_AD_ID)
          .Field("_adIDIndex", &NativeAd::_adIDIndex)
          .Field("_lastAdIndex", &NativeAd::_lastAdIndex)
          .Field("_adRequestsSent", &NativeAd::_adRequestsSent)
          .QueryInt("IsAdAvailable", &NativeAd::IsAdAvailable)
          .OpText("LoadNativeAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<NativeAd&>(c).LoadNativeAd(a.Int(0, -1), a.Int(1, 0));
                  })
          .OpText("ShowNativeAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<NativeAd&>(c).ShowNativeAd(a.Int(0, -1), a.Int(1, 0));
                  })
          .OpText("ToggleNativeAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<NativeAd&>(c).ToggleNativeAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("DestroyNativeAd", [](Component& c, const std::string& s) {
            const TextArgs a(s);
            static_cast<NativeAd&>(c).DestroyNativeAd(a.Int(0, -1), a.Bool(1, true));
          });
  return &bindings;
}

void NativeAd::LoadNativeAd(int adIndex, int optionsIndex, Action onAdRequested, Action onLoadSuccess,
                            Action onLoadFail) {
  // Checked before anything else, so a bad option index leaves the current ad in place. The early
  // returns in this method run none of the caller's actions.
  const NativeAdOptions* options = Options(optionsIndex);
  if (!options) return;
  if (adIndex >= 0) {
    NativeAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Loading Native Ad at Index : ", adIndex, *unit));
    unit->LoadNativeAd(true, *options, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    return;
  }
  // Before the first automatic choice _lastAdIndex is 0, so that load clears unit 0 even if its ad
  // was loaded by index.
  NativeAdUnit* last = Unit(_lastAdIndex);
  if (!last) return;
  Log::Info(IndexLine("Destroying Native Ad at Index : ", _lastAdIndex, *last));
  // Passing false drops the ad but leaves the unit's stop count and its own retries alone.
  last->DestroyNativeAd(false);
  const NativeAdUnit* current = Unit(_adIDIndex);
  if (!current) return;
  Log::Info(IndexLine("Loading Native Ad at Index : ", _adIDIndex, *current));
  // From here the chosen index counts, which can differ from the one just logged when the rotation
  // skips a unit. A negative result ends the load with the previous ad already destroyed.
  const int chosen = AdIDIndex();
  if (chosen < 0) return;
  Action resetOnSuccess = AdUnitList::WhileAlive(this, [](NativeAd& w) { w.ResetReloadRequests(); });
  // Copies stops_ as it is when the load starts. Started at 0, with a stopping destroy raising it
  // to 1 before the failure arrives, the comparison 1 != 0 ends the chain. The caller's actions
  // are captured by copy because they are also passed to the unit below.
  Action retryOnFail = AdUnitList::WhileAlive(this, [optionsIndex, onAdRequested, onLoadSuccess, onLoadFail,
                                                     stops = stops_](NativeAd& w) {
    if (w.stops_ != stops) return;
    // The retry goes through LoadNativeAd with -1 again, so it makes a fresh choice and takes a
    // fresh copy of stops_, while the option index and the caller's actions carry over unchanged.
    Action again = AdUnitList::WhileAlive(&w, [optionsIndex, onAdRequested, onLoadSuccess, onLoadFail](NativeAd& x) {
      x.LoadNativeAd(-1, optionsIndex, onAdRequested, onLoadSuccess, onLoadFail);
    });
    AdRetry::Start(w._adRequestsSent, w._adReloadRoutine, std::move(again),
                   AdUnitList::WhileAlive(&w, [](NativeAd& x) { x.ResetReloadRequests(); }));
  });
  // The unit gets reload = false because the wrapper retries here; with true, one failure would
  // start two retry chains, one on the same unit and one on the rotation.
  _nativeAdUnits[static_cast<size_t>(chosen)].LoadNativeAd(false, *options, onAdRequested,
                                                           Combine(onLoadSuccess, std::move(resetOnSuccess)),
                                                           Combine(onLoadFail, std::move(retryOnFail)));
}

void NativeAd::ShowNativeAd(int adIndex, int templateIndex, Action onViewSuccess) {
  const int index = adIndex < 0 ? _lastAdIndex : adIndex;
  NativeAdUnit* unit = Unit(index);
  if (!unit) return;
  // With two templates, 0 and 1 pass and 2 is logged as an error. The unit is looked up first, so
  // a missing unit returns before this check.
  if (templateIndex < 0 || templateIndex >= static_cast<int>(_nativeAdTemplates.size())) {
    Log::Error(AdUnitList::Describe(*this) + ": no native template at index " + std::to_string(templateIndex) +
               "; nothing shown");
    return;
  }
  Log::Info(IndexLine("Showing Native ad at index : ", index, *unit));
  const NativeAdTemplate adTemplate = _nativeAdTemplates[static_cast<size_t>(templateIndex)];
  unit->ShowNativeAd(adTemplate, std::move(onViewSuccess));
}

// Uses option set 0, so at least one set must be configured; with an empty list Options logs an
// error and nothing loads.
void NativeAd::LoadNativeAdAuto() { LoadNativeAd(-1, 0); }

void NativeAd::LoadNativeAdAtIndex(int adIndex) { LoadNativeAd(adIndex, 0); }

void NativeAd::ToggleNativeAd(int adIndex, bool show) {
  // ForOneOrAll works on the list directly and bypasses Unit, which would otherwise do the
  // attaching.
  AdUnitList::AttachAll(*this, _nativeAdUnits, TEST_AD_ID, nullptr);
  AdUnitList::ForOneOrAll(*this, _nativeAdUnits, adIndex, [show](NativeAdUnit& unit) { unit.ToggleNativeAd(show); });
}

// A negative index is passed on as it is and not replaced by _lastAdIndex, unlike in ShowNativeAd.
bool NativeAd::IsAdAvailable(int adIndex) {
  const NativeAdUnit* unit = Unit(adIndex);
  return unit && unit->IsAdAvailable();
}

void NativeAd::DestroyNativeAd(int adIndex, bool stopReloading) {
  // The wrapper's own retry chain is stopped even when adIndex names a single unit, because the
  // chain belongs to the rotation and not to one unit.
  if (stopReloading) {
    ++stops_;
    ResetReloadRequests();
  }
  AdUnitList::AttachAll(*this, _nativeAdUnits, TEST_AD_ID, nullptr);
  AdUnitList::ForOneOrAll(*this, _nativeAdUnits, adIndex,
                          [stopReloading](NativeAdUnit& unit) { unit.DestroyNativeAd(stopReloading); });
}

int NativeAd::AdIDIndex() {
  const int chosen = AdUnitList::Select(*this, _nativeAdUnits, _adIDIndex, true);
  // A failed choice leaves _lastAdIndex alone, so a later show still points at the last unit that
  // was really chosen.
  if (chosen >= 0) _lastAdIndex = chosen;
  return chosen;
}

void NativeAd::ResetReloadRequests() { AdRetry::Reset(Ref<Component>(this), _adRequestsSent, _adReloadRoutine); }

NativeAdUnit* NativeAd::Unit(int adIndex) {
  AdUnitList::AttachAll(*this, _nativeAdUnits, TEST_AD_ID, nullptr);
  return AdUnitList::At(*this, _nativeAdUnits, adIndex);
}

const NativeAdOptions* NativeAd::Options(int optionsIndex) const {
  if (optionsIndex < 0 || optionsIndex >= static_cast<int>(_nativeAdOptions.size())) {
    Log::Error(AdUnitList::Describe(*this) + ": no native ad options at index " + std::to_string(optionsIndex) +
               "; nothing loaded");
    return nullptr;
  }
  // Points into the vector, so it holds only until the list is resized. The unit copies the
  // options into its callbacks and does not keep this pointer.
  return &_nativeAdOptions[static_cast<size_t>(optionsIndex)];
}

}  // namespace stunt
