/*
 * Turns a popup's visits and button presses into event names and hands them to LoggerEvents.
 * Enabling the component first records the popup in the preferences, then reports the visit;
 * presses arrive separately through the bound text operations.
 */
#include "analytics/firebase_screen_view_logger_forpopups.h"

#include "analytics/logger_events.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "progress/pref_keys.h"

namespace stunt {

// The function-local static is built on the first call and shared by all instances, so the
// returned pointer stays valid. The lambdas cast without a check, so they must be given a
// component of this class.
const ClassBindings* FirebaseScreenViewLogger_forpopups::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("FirebaseScreenViewLogger_forpopups")
          .Field("_ScreenName", &FirebaseScreenViewLogger_forpopups::_ScreenName)
          .OpText("online_event",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLogger_forpopups&>(c).online_event(s);
                  })
          .OpText("offline_event",
                  [](Component& c, const std::string& s) {
                    static_cast<FirebaseScreenViewLogger_forpopups&>(c).offline_event(s);
                  })
          .OpText("LogEvent_ButtonClickWithScreenName", [](Component& c, const std::string& s) {
            static_cast<FirebaseScreenViewLogger_forpopups&>(c).LogEvent_ButtonClickWithScreenName(s);
          });
  return &bindings;
}

void FirebaseScreenViewLogger_forpopups::OnEnable() {
  PrefStore::SetInt(PrefKeys::ThisIsPopup, 1);
  PrefStore::SetString(PrefKeys::ScreenPopup, _ScreenName);
  online_event(_ScreenName);
  offline_event(_ScreenName);
}

void FirebaseScreenViewLogger_forpopups::online_event(const std::string& name) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(name + "_Online_Visit");
}

void FirebaseScreenViewLogger_forpopups::offline_event(const std::string& name) { LoggerEvents::Send(name + "_Visit"); }

// The screen part comes from the field, not the caller: _ScreenName "Shop" with button "Buy" gives
// "Shop_Buy_Click".
void FirebaseScreenViewLogger_forpopups::LogEvent_ButtonClickWithScreenName(const std::string& button) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(_ScreenName + "_" + button + "_Click");
}

}  // namespace stunt
