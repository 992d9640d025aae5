#include "analytics/firebase_screen_view_logger_sub_screen.h"

#include "analytics/logger_events.h"
#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "progress/pref_keys.h"

namespace stunt {

const ClassBindings* FirebaseScreenViewLoggerSubScreen::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("FirebaseScreenViewLoggerSubScreen")
                                            .Field("_ScreenName", &FirebaseScreenViewLoggerSubScreen::_ScreenName);
  return &bindings;
}

void FirebaseScreenViewLoggerSubScreen::OnEnable() {
  online_event(_ScreenName);
  offline_event(_ScreenName);
}

void FirebaseScreenViewLoggerSubScreen::online_event(const std::string& name) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(name + "_Online_Visit");
}

void FirebaseScreenViewLoggerSubScreen::offline_event(const std::string& name) { LoggerEvents::Send(name + "_Visit"); }

std::string FirebaseScreenViewLoggerSubScreen::ClickName(const std::string& button) const {
  return PrefStore::GetString(PrefKeys::ScreenName) + "_" + _ScreenName + "_" + button;
}

void FirebaseScreenViewLoggerSubScreen::online_click(const std::string& button) {
  if (LoggerEvents::Reachable()) LoggerEvents::Send(ClickName(button) + "_Online_Click");
}

void FirebaseScreenViewLoggerSubScreen::offline_click(const std::string& button) {
  LoggerEvents::Send(ClickName(button) + "_Click");
}

void FirebaseScreenViewLoggerSubScreen::LogEvent_ButtonClickWithScreenName(const std::string& button) {
  online_click(button);
  offline_click(button);
}

void FirebaseScreenViewLoggerSubScreen::LogEvent_uneaque(const std::string& button) { (void)button; }

}  // namespace stunt
