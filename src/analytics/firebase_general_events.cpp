/*
 * Builds event names from a button's name and hands them to LoggerEvents, which does the sending
 * and the unique-click bookkeeping. One button click fans out into the online, plain and unique
 * events. The flags live in the preference store and are zeroed whenever the component is enabled.
 */
#include "analytics/firebase_general_events.h"

#include "analytics/logger_events.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "progress/pref_keys.h"

namespace stunt {

const ClassBindings* Firebase_general_events::GetBindings() const {
  // The reset operation is bound under the same constant that is passed to LoggerEvents, so the
  // name it is given and the bound name cannot drift apart.
  static const ClassBindings bindings =
      ClassBindings("Firebase_general_events")
          .Op(kResetOperation, &Firebase_general_events::unique_online_click_counter)
          .OpText("online_event",
                  [](Component& c, const std::string& s) { static_cast<Firebase_general_events&>(c).online_event(s); })
          .OpText("offline_event",
                  [](Component& c, const std::string& s) { static_cast<Firebase_general_events&>(c).offline_event(s); })
          .OpText("unique_event",
                  [](Component& c, const std::string& s) { static_cast<Firebase_general_events&>(c).unique_event(s); })
          .OpText("LogEvent_ButtonClick",
                  [](Component& c, const std::string& s) {
                    static_cast<Firebase_general_events&>(c).LogEvent_ButtonClick(s);
                  })
          .OpText("LogEvent_Coins_ButtonClick", [](Component& c, const std::string& s) {
            static_cast<Firebase_general_events&>(c).LogEvent_Coins_ButtonClick(s);
          });
  return &bindings;
}

void Firebase_general_events::OnEnable() {
  PrefStore::SetInt(PrefKeys::GeneralRvdClick, 0);
  PrefStore::SetInt(PrefKeys::UniqueRvdClicks, 0);
  PrefStore::SetInt(PrefKeys::CoinsVideoImpression, 0);
}

void Firebase_general_events::OnDisable() {
  // Hands the unique-click flag back when the component is disabled, under the same key and
  // operation name used to take it.
  LoggerEvents::ReleaseUniqueClick(*this, PrefKeys::UniqueRvdClicks, kResetOperation);
}

void Firebase_general_events::online_event(const std::string& button) {
  // Nothing is sent or kept for later when the network is not reachable.
  if (LoggerEvents::Reachable()) LoggerEvents::Send(button + "_Online_Clicks");
}

void Firebase_general_events::offline_event(const std::string& button) { LoggerEvents::Send(button + "_Clicks"); }

void Firebase_general_events::unique_event(const std::string& button) {
  LoggerEvents::UniqueClick(*this, PrefKeys::UniqueRvdClicks, kResetOperation, button + "_Online_Unq_Clicks");
}

void Firebase_general_events::LogEvent_ButtonClick(const std::string& button) {
  // The order matters to anyone reading the event stream: for a button "Shop" it is
  // Shop_Online_Clicks, Shop_Clicks, Shop_Online_Unq_Clicks.
  online_event(button);
  offline_event(button);
  unique_event(button);
}

void Firebase_general_events::LogEvent_Coins_ButtonClick(const std::string& button) {
  // Marks the click as coming from a coins button before the ordinary click events go out.
  // OnEnable sets the mark back to 0.
  PrefStore::SetInt(PrefKeys::CoinsVideoImpression, 1);
  LogEvent_ButtonClick(button);
}

void Firebase_general_events::unique_online_click_counter() {
  // Target of the bound reset operation; it passes the same key as unique_event, so both work on
  // one flag.
  LoggerEvents::ResetUniqueClick(*this, PrefKeys::UniqueRvdClicks, kResetOperation);
}

}  // namespace stunt
