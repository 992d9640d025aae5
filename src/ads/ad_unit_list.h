#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ads/ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"

namespace stunt {

// What every wrapper does with its ordered list of units: attach them, look
// one up by index, pick the next one automatically, and apply a step to one
// unit or, for a negative index, to all of them.
class AdUnitList {
 public:
  template <class Unit>
  static void AttachAll(Component& wrapper, std::vector<Unit>& units, const std::string& testAdId,
                        AdUnit::Records records) {
    for (Unit& unit : units) unit.Attach(wrapper, testAdId, records);
  }

  // The unit at `index`, attached; null with an error line naming the
  // wrapper when the index names no unit.
  template <class Unit>
  static Unit* At(Component& wrapper, std::vector<Unit>& units, int index) {
    if (index < 0 || index >= static_cast<int>(units.size())) {
      Log::Error(Describe(wrapper) + ": no ad unit at index " + std::to_string(index) + " (" +
                 std::to_string(units.size()) + " configured)");
      return nullptr;
    }
    return &units[static_cast<size_t>(index)];
  }

  // Automatic selection: from the cursor, the first unit not excluded from
  // autoplay (wrapping to unit 0); the cursor moves one past it and, when
  // `settleOnEligible`, on until it rests on an eligible unit. -1, with an
  // error line and nothing moved, when every unit is excluded.
  template <class Unit>
  static int Select(const Component& wrapper, const std::vector<Unit>& units, int& cursor, bool settleOnEligible) {
    const int count = static_cast<int>(units.size());
    if (cursor < 0 || cursor >= count) cursor = 0;
    int choice = -1;
    for (int step = 0; step < count && choice < 0; ++step) {
      const int index = (cursor + step) % count;
      if (!units[static_cast<size_t>(index)].ExcludeFromAutoplay()) choice = index;
    }
    if (choice < 0) {
      Log::Error(Describe(wrapper) + ": every ad unit is excluded from autoplay; the automatic load sends nothing");
      return -1;
    }
    cursor = (choice + 1) % count;
    while (settleOnEligible && units[static_cast<size_t>(cursor)].ExcludeFromAutoplay()) cursor = (cursor + 1) % count;
    return choice;
  }

  // `step(unit)` for the unit at `index`, or for every unit in order when it is negative.
  template <class Unit, class Step>
  static void ForOneOrAll(Component& wrapper, std::vector<Unit>& units, int index, Step step) {
    if (index >= 0) {
      if (Unit* unit = At(wrapper, units, index)) step(*unit);
      return;
    }
    for (Unit& unit : units) step(unit);
  }

  // `step(wrapper)`, doing nothing once the wrapper is gone.
  template <class Wrapper, class Step>
  static Action WhileAlive(Wrapper* wrapper, Step step) {
    return [self = Ref<Wrapper>(wrapper), step = std::move(step)] {
      if (Wrapper* w = self.Get()) step(*w);
    };
  }

  static std::string Describe(const Component& wrapper) {
    const GameObject* object = wrapper.gameObject();
    return std::string(wrapper.TypeName()) + " on '" + (object ? object->name() : std::string()) + "'";
  }
};

}  // namespace stunt
