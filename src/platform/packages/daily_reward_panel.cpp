/*
 * Pays one prize per calendar day and remembers the walk through the prizes in two stored
 * integers: the day of the last claim and the index of the prize it paid. CanClaim and
 * NextDayIndex derive the panel's state from those two and CalendarClock, so no claim state is
 * held in the component itself. Claim works out the prize, stores the new state, redraws through
 * Refresh and then tells the listeners.
 */
#include "platform/packages/daily_reward_panel.h"

#include <cstdint>

#include "platform/device/pref_store.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/packages/calendar_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace stunt {

const ClassBindings* DailyRewardPanel::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("DailyRewardPanel")
          .Op("Claim", &DailyRewardPanel::Claim)
          .Op("Close", &DailyRewardPanel::Close)
          .Field("coinsKey", &DailyRewardPanel::coinsKey)
          .FieldGetter("canClaim",
                       [](Component& c) { return FieldValue(static_cast<DailyRewardPanel&>(c).CanClaim()); })
          .FieldGetter("day", [](Component& c) { return FieldValue(static_cast<DailyRewardPanel&>(c).DayIndex() + 1); })
          .FieldGetter("prize", [](Component& c) { return FieldValue(static_cast<DailyRewardPanel&>(c).Prize()); });
  return &bindings;
}

void DailyRewardPanel::OnEnable() { Refresh(); }

bool DailyRewardPanel::CanClaim() const {
  // Before the first claim there is no stored day to compare with, so the claim is open.
  if (!PrefStore::HasKey(kLastClaimDayKey)) return true;
  return CalendarClock::Today() > PrefStore::GetInt(kLastClaimDayKey);
}

int DailyRewardPanel::NextDayIndex() const {
  if (prizes.empty() || !PrefStore::HasKey(kLastClaimDayKey)) return 0;
  const std::int64_t last = PrefStore::GetInt(kLastClaimDayKey);
  // Only a claim exactly one day after the last continues the walk; a longer gap returns to index
  // 0.
  if (CalendarClock::Today() != last + 1) return 0;
  const int streak = PrefStore::GetInt(kStreakKey);
  if (streak < 0) return 0;
  // The stored streak is the index already paid. With seven prizes, 2 leads to 3, and 6 leads to 7
  // % 7 = 0.
  return (streak + 1) % static_cast<int>(prizes.size());
}

int DailyRewardPanel::DayIndex() const {
  if (CanClaim()) return NextDayIndex();
  const int streak = PrefStore::GetInt(kStreakKey);
  // The stored index may lie outside a prize list that has since become shorter, so it is checked
  // before Prize uses it.
  if (streak < 0 || streak >= static_cast<int>(prizes.size())) return 0;
  return streak;
}

int DailyRewardPanel::Prize() const {
  if (prizes.empty()) return 0;
  return prizes[static_cast<size_t>(DayIndex())];
}

void DailyRewardPanel::Claim() {
  if (prizes.empty() || coinsKey.empty()) {
    Log::Error("DailyRewardPanel on '" + gameObject()->name() + "': no prizes or no coins key; nothing paid");
    return;
  }
  // The button shows the state of the last Refresh, and Claim can also be run by name, so the day
  // is checked again here.
  if (!CanClaim()) {
    Log::Warning("DailyRewardPanel on '" + gameObject()->name() + "': today's reward was already claimed");
    Refresh();
    return;
  }
  // Must be read before the stores below: once today is saved as the last claim day, NextDayIndex
  // no longer sees yesterday's claim.
  const int day = NextDayIndex();
  const int prize = prizes[static_cast<size_t>(day)];
  PrefStore::SetInt(coinsKey, PrefStore::GetInt(coinsKey) + prize);
  PrefStore::SetInt(kLastClaimDayKey, static_cast<std::int32_t>(CalendarClock::Today()));
  PrefStore::SetInt(kStreakKey, day);
  Log::Info("Daily reward: day " + std::to_string(day + 1) + ", " + std::to_string(prize) + " coins");
  Refresh();
  onClaimed.Invoke();
}

void DailyRewardPanel::Close() { gameObject()->SetActive(false); }

void DailyRewardPanel::Refresh() {
  const bool claimable = CanClaim();
  if (Text* label = dayLabel.Get()) label->text = "Day " + std::to_string(DayIndex() + 1);
  if (Text* label = prizeLabel.Get()) label->text = std::to_string(Prize());
  if (Button* button = claimButton.Get()) button->interactable = claimable;
  if (GameObject* mark = claimedMark.Get()) mark->SetActive(!claimable);
}

}  // namespace stunt
