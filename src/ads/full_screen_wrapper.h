#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ads/ad_retry.h"
#include "ads/ad_unit.h"
#include "ads/ad_unit_list.h"
#include "ads/full_screen_show.h"
#include "platform/engine/action.h"
#include "platform/engine/log.h"

namespace stunt {

// The format's side of a full-screen wrapper, specialised once per wrapper in
// its source: `Unit`, `kUnits` (the wrapper's unit list), `kRecords`, the log
// words kLoading, kAlreadyLoaded, kLoadingInstant, kShowing and
// kShowingInstant (each followed by "<index> with ID : <id>"),
// `kLastIndexFollowsEveryLoad` (else only units in the rotation become the
// last index), and Load, Show and Destroy on one unit.
template <class Wrapper>
struct FullScreenWrapperFormat;

// What the interstitial, rewarded and rewarded-interstitial wrappers share,
// on the wrapper's own fields (the wrapper befriends this): loads by index and
// automatic loads with the rotation and the wrapper's back-off, shows by index
// or by the last index with the reload after, instant load-and-show, the
// availability query and destroys.
template <class Wrapper>
class FullScreenWrapper {
  using Format = FullScreenWrapperFormat<Wrapper>;
  using Unit = typename Format::Unit;

 public:
  using Callbacks = FullScreenShow::Callbacks;

  // By index: that unit, retrying on failure. Negative: the automatic load.
  static void Load(Wrapper& w, int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
    if (adIndex >= 0) {
      LoadAt(w, adIndex, Format::kLoading, true, std::move(onAdRequested), std::move(onLoadSuccess),
             std::move(onLoadFail));
      return;
    }
    LoadAuto(w, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
  }

  // That unit, logged with `line`; with `reload` a failure retries it.
  static void LoadAt(Wrapper& w, int adIndex, const char* line, bool reload, Action onAdRequested, Action onLoadSuccess,
                     Action onLoadFail) {
    Unit* unit = At(w, adIndex);
    if (!unit) return;
    Log::Info(IndexLine(line, adIndex, *unit));
    KeepLastIndex(w, adIndex);
    if (unit->IsAdAvailable()) {
      Log::Info(IndexLine(Format::kAlreadyLoaded, adIndex, *unit));
      return;
    }
    Format::Load(*unit, reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), nullptr);
  }

  static void Show(Wrapper& w, int adIndex, bool reload, Callbacks callbacks) {
    if (adIndex >= 0) {
      Unit* unit = At(w, adIndex);
      if (!unit) return;
      Log::Info(IndexLine(Format::kShowing, adIndex, *unit));
      Format::Show(*unit, reload, std::move(callbacks));
      return;
    }
    Unit* unit = At(w, w._lastAdIndex);
    if (!unit) return;
    Log::Info(IndexLine(Format::kShowing, w._lastAdIndex, *unit));
    if (reload) {
      callbacks.onAdClose =
          Combine(std::move(callbacks.onAdClose), AdUnitList::WhileAlive(&w, [](Wrapper& x) { Reload(x); }));
      callbacks.onViewFail =
          Combine(std::move(callbacks.onViewFail), AdUnitList::WhileAlive(&w, [](Wrapper& x) { Reload(x); }));
    }
    Format::Show(*unit, false, std::move(callbacks));
  }

  // Shows that unit at once if it is ready, else loads it once and shows it when loaded.
  static void Instant(Wrapper& w, int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                      Callbacks callbacks) {
    Unit* unit = At(w, adIndex);
    if (!unit) return;
    if (unit->IsAdAvailable()) {
      Log::Info(IndexLine(Format::kAlreadyLoaded, adIndex, *unit));
      ShowInstant(w, adIndex, std::move(callbacks));
      return;
    }
    Log::Info(IndexLine(Format::kLoadingInstant, adIndex, *unit));
    Action show = AdUnitList::WhileAlive(&w, [adIndex, callbacks](Wrapper& x) { ShowInstant(x, adIndex, callbacks); });
    Format::Load(*unit, false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                 std::move(show));
  }

  static bool IsAdAvailable(Wrapper& w, int adIndex) {
    const Unit* unit = At(w, adIndex < 0 ? w._lastAdIndex : adIndex);
    return unit && unit->IsAdAvailable();
  }

  static void Destroy(Wrapper& w, int adIndex, bool stopReloading) {
    if (stopReloading) {
      ++w.stops_;
      ResetReloadRequests(w);
    }
    AdUnitList::AttachAll(w, w.*Format::kUnits, w.TEST_AD_ID, Format::kRecords);
    AdUnitList::ForOneOrAll(w, w.*Format::kUnits, adIndex,
                            [stopReloading](Unit& unit) { Format::Destroy(unit, stopReloading); });
  }

  // The unit at `index`, every unit attached first; null with an error line when there is none.
  static Unit* At(Wrapper& w, int adIndex) {
    AdUnitList::AttachAll(w, w.*Format::kUnits, w.TEST_AD_ID, Format::kRecords);
    return AdUnitList::At(w, w.*Format::kUnits, adIndex);
  }

 private:
  static void LoadAuto(Wrapper& w, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
    Unit* current = At(w, w._adIDIndex);
    if (!current) return;
    Log::Info(IndexLine(Format::kLoading, w._adIDIndex, *current));
    if (current->IsAdAvailable()) {
      Log::Info(IndexLine(Format::kAlreadyLoaded, w._adIDIndex, *current));
      KeepLastIndex(w, w._adIDIndex);
      return;
    }
    w._onAdRequested = onAdRequested;
    w._onLoadSuccess = onLoadSuccess;
    w._onLoadFail = onLoadFail;
    const int chosen = AdIDIndex(w);
    if (chosen < 0) return;
    Action resetOnSuccess = AdUnitList::WhileAlive(&w, [](Wrapper& x) { ResetReloadRequests(x); });
    Action retryOnFail = AdUnitList::WhileAlive(&w, [stops = w.stops_](Wrapper& x) {
      if (x.stops_ != stops) return;
      AdRetry::Start(x._adRequestsSent, x._adReloadRoutine, AdUnitList::WhileAlive(&x, [](Wrapper& y) { Reload(y); }),
                     AdUnitList::WhileAlive(&x, [](Wrapper& y) { ResetReloadRequests(y); }));
    });
    Format::Load((w.*Format::kUnits)[static_cast<size_t>(chosen)], false, std::move(onAdRequested),
                 Combine(std::move(onLoadSuccess), std::move(resetOnSuccess)),
                 Combine(std::move(onLoadFail), std::move(retryOnFail)), nullptr);
  }

  static void ShowInstant(Wrapper& w, int adIndex, Callbacks callbacks) {
    Unit* unit = At(w, adIndex);
    if (!unit) return;
    Log::Info(IndexLine(Format::kShowingInstant, adIndex, *unit));
    Format::Show(*unit, false, std::move(callbacks));
  }

  static int AdIDIndex(Wrapper& w) {
    const int chosen = AdUnitList::Select(w, w.*Format::kUnits, w._adIDIndex, true);
    if (chosen >= 0) w._lastAdIndex = chosen;
    return chosen;
  }

  static void KeepLastIndex(Wrapper& w, int adIndex) {
    if (Format::kLastIndexFollowsEveryLoad ||
        !(w.*Format::kUnits)[static_cast<size_t>(adIndex)].ExcludeFromAutoplay()) {
      w._lastAdIndex = adIndex;
    }
  }

  static void Reload(Wrapper& w) { Load(w, -1, w._onAdRequested, w._onLoadSuccess, w._onLoadFail); }

  static void ResetReloadRequests(Wrapper& w) {
    AdRetry::Reset(Ref<Component>(&w), w._adRequestsSent, w._adReloadRoutine);
  }

  static std::string IndexLine(const char* text, int index, const Unit& unit) {
    return text + std::to_string(index) + " with ID : " + unit.AdUnitID();
  }
};

}  // namespace stunt
