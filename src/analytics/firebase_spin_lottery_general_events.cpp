/*
 * Reports visits, clicks and unique clicks of a panel through LoggerEvents. Enabling writes the
 * panel's preferences, including a zeroed unique-click value, before sending the visit; each
 * button press then fans out into three reports. The unique-click steps (count, reset, release)
 * all pass the same preference key and kResetOperation, so they work on the same state.
 */
#include "analytics/firebase_spin_lottery_general_events.h"

#include "analytics/logger_events.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "progress/pref_keys.h"

namespace stunt {

// kResetOperation is bound to a method without a text argument, unlike the others. The same
// constant is handed to LoggerEvents below, so the binding and those calls must keep using one
// name.
const ClassBindings* Firebase_spin_lottery_general_events::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Firebase_spin_lottery_general_events")
          .Op(kResetOperation, &Firebase_spin_lottery_general_events::spin_unique_online_click_counter)
          .Field("_ScreenName", &Firebase_spin_lottery_general_events::_ScreenName)
          .OpText("online_event",
                  [](Component& c, const std::string& s) {
                    static_cast<Firebase_spin_lottery_general_events&>(c).online_event(s);
                  })
          .OpText("offline_event",
                  [](Component& c, const std::string& s) {
                    static_cast<Firebase_spin_lottery_general_events&>(c).offline_event(s);
                  })
          .OpText("online_click",
                  [](Component& c, const std::string& s) {
                    static_cast<Firebase_spin_lottery_general_events&>(c).online_click(s);
                  })
          .OpText("offline_click",
                  [](Component& c, const std::string& s) {
                    static_cast<Firebase_spin_lottery_general_events&>(c).offline_click(s);
                  })
          .OpText("unique_event",
                  [](Component& c, const std::string& s) {
                    static_cast<Firebase_spin_lottery_general_events&>(c).unique_event(s);
                  })
          .OpText("LogEvent_ButtonClickWithScreenName", [](Component& c, const std::string& s) {
            static_cast<Firebase_spin_lottery_general_events&>(c).LogEvent_ButtonClickWithScreenName(s);
          });
  return &bindings;
}

// The unique-click value returns to 0 on every enable, so a count from an earlier opening does not
// carry over into this one.
void Firebase_spin_lottery_general_events::OnEnable() {
  PrefStore::SetInt(PrefKeys::SpinLoteryPanel, 1);
  PrefStore::SetInt(PrefKeys::SpinLoteryUniqueRvdClicks, 0);
  PrefStore::SetString(PrefKeys::SpinOrLotery, _ScreenName);
  online_event(_ScreenName);
  offline_event(_ScreenName);
}

// Key and operation must match those given in unique_event, or the release would concern something
// else than what the click set up.
void Firebase_spin_lottery_general_events::OnDisable() {
  LoggerEvents::ReleaseUniqueClick(*this, PrefKeys::SpinLoteryUniqueRvdClicks, kResetOperation);
}

void Firebase_spin_lottery_general_events::online_event(const std::string& name) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(name + "_Online_Visit");
}

void Firebase_spin_lottery_general_events::offline_event(const std::string& name) {
  LoggerEvents::Send(name + "_Visit");
}

void Firebase_spin_lottery_general_events::online_click(const std::string& button) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(_ScreenName + "_" + button + "_Online_Click");
}

void Firebase_spin_lottery_general_events::offline_click(const std::string& button) {
  LoggerEvents::Send(_ScreenName + "_" + button + "_Click");
}

// Makes no reachability test of its own; the finished name goes to UniqueClick on every call, and
// that helper decides what to do with it. Screen "Wheel" and button "Spin" give
// "Wheel_Spin_Online_Unq_Click".
void Firebase_spin_lottery_general_events::unique_event(const std::string& button) {
  LoggerEvents::UniqueClick(*this, PrefKeys::SpinLoteryUniqueRvdClicks, kResetOperation,
                            _ScreenName + "_" + button + "_Online_Unq_Click");
}

// The unique report comes last, after the ordinary ones, and is requested even when online_click
// sent nothing.
void Firebase_spin_lottery_general_events::LogEvent_ButtonClickWithScreenName(const std::string& button) {
  online_click(button);
  offline_click(button);
  unique_event(button);
}

// Bound under kResetOperation, so it can be run by name as well as called directly.
void Firebase_spin_lottery_general_events::spin_unique_online_click_counter() {
  LoggerEvents::ResetUniqueClick(*this, PrefKeys::SpinLoteryUniqueRvdClicks, kResetOperation);
}

}  // namespace stunt
