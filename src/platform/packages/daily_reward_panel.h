#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

class Button;
class Text;

// The daily-reward package's panel. One claim per calendar day (CalendarClock):
// claims on consecutive days walk through `prizes` and start over after the
// last; a day without a claim starts the walk over from the first prize. The
// coins go into the integer key the host game names in `coinsKey`, and
// `onClaimed` tells the host so it can refresh its balance labels.
//
// A clock turned back before the last claim pays nothing until the calendar
// passes that claim again, so moving the date back and forth cannot farm prizes.
class DailyRewardPanel : public Component {
 public:
  // The package's own state in the player's store.
  static constexpr const char* kLastClaimDayKey = "DailyRewardLastClaimDay";
  static constexpr const char* kStreakKey = "DailyRewardStreak";

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void Claim();
  void Close();
  void Refresh();

  bool CanClaim() const;
  // 0-based position in `prizes` of the prize a claim now pays (or, once
  // claimed today, the prize that was paid).
  int DayIndex() const;
  int Prize() const;

  std::vector<int> prizes = {100, 200, 300, 400, 500, 750, 1000};
  std::string coinsKey;
  Ref<Text> dayLabel;
  Ref<Text> prizeLabel;
  Ref<Button> claimButton;
  Ref<GameObject> claimedMark;
  EventList onClaimed;

 private:
  int NextDayIndex() const;
};

}  // namespace stunt
