/*
 * Reports visits and button clicks of a panel as event names passed to LoggerEvents. Enabling
 * sends the visit names from _ScreenName, while clicks come in through the bound text operations.
 * Both click forms take their common part from ClickName and differ only in the suffix and in the
 * reachability check.
 */
#include "analytics/firebase_screen_view_logger_sub_screen.h"

#include "analytics/logger_events.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "progress/pref_keys.h"

namespace stunt {

const ClassBindings* FirebaseScreenViewLoggerSubScreen::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("FirebaseScreenViewLoggerSubScreen")
          .Field("_ScreenName", &FirebaseScreenViewLoggerSubScreen::_ScreenName)
          .OpText("online_event",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLoggerSubScreen&>(c).online_event(s);
                  })
          .OpText("offline_event",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLoggerSubScreen&>(c).offline_event(s);
                  })
          .OpText("online_click",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLoggerSubScreen&>(c).online_click(s);
                  })
          .OpText("offline_click",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLoggerSubScreen&>(c).offline_click(s);
                  })
          .OpText("LogEvent_ButtonClickWithScreenName",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLoggerSubScreen&>(c).LogEvent_ButtonClickWithScreenName(s);
                  })
          .OpText("LogEvent_uneaque", [](Component& c, const std::string& s) {
            static_cast<FirebaseScreenViewLoggerSubScreen&>(c).LogEvent_uneaque(s);
          });
  return &bindings;
}

// Runs on every enable, so reopening the panel reports another visit. With _ScreenName "Daily" it
// sends "Daily_Online_Visit" and "Daily_Visit" while reachable, and only the second otherwise.
void FirebaseScreenViewLoggerSubScreen::OnEnable() {
  online_event(_ScreenName);
  offline_event(_ScreenName);
}

void FirebaseScreenViewLoggerSubScreen::online_event(const std::string& name) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(name + "_Online_Visit");
}

void FirebaseScreenViewLoggerSubScreen::offline_event(const std::string& name) { LoggerEvents::Send(name + "_Visit"); }

// Reads the prefix from the preferences on each call, so a changed value shows in the next click.
// The separators are added unconditionally: prefix "Menu", screen "Daily" and button "Claim" give
// "Menu_Daily_Claim", and an empty prefix gives "_Daily_Claim".
std::string FirebaseScreenViewLoggerSubScreen::ClickName(const std::string& button) const {
  return PrefStore::GetString(PrefKeys::ScreenName) + "_" + _ScreenName + "_" + button;
}

void FirebaseScreenViewLoggerSubScreen::online_click(const std::string& button) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(ClickName(button) + "_Online_Click");
}

void FirebaseScreenViewLoggerSubScreen::offline_click(const std::string& button) {
  LoggerEvents::Send(ClickName(button) + "_Click");
}

// Only online_click tests reachability, so a press while unreachable still reports the plain
// "_Click" name.
void FirebaseScreenViewLoggerSubScreen::LogEvent_ButtonClickWithScreenName(const std::string& button) {
  online_click(button);
  offline_click(button);
}

// The cast to void marks the parameter as deliberately unused.
void FirebaseScreenViewLoggerSubScreen::LogEvent_uneaque(const std::string& button) { (void)button; }

}  // namespace stunt
