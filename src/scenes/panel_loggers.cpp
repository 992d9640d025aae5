/*
 * Hooks panels and buttons to the analytics loggers in two stages. While a scene is built, the
 * panel methods attach logger components and write the screen name into them. The click listeners
 * do their search later: at the press they climb from the button's parent and stop at the first
 * logger, so one press is logged once. Listeners hold their objects as Ref and test what Get
 * returns, so a press or a show that finds its object gone does nothing.
 */
#include "scenes/panel_loggers.h"

#include <string_view>
#include <utility>

#include "analytics/firebase_general_events.h"
#include "analytics/firebase_handler.h"
#include "analytics/firebase_screen_view_logger_forpopups.h"
#include "analytics/firebase_screen_view_logger_sub_screen.h"
#include "analytics/firebase_spin_lottery_general_events.h"
#include "analytics/setscreen_name_only.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/ui/enable_trigger.h"

namespace stunt {
namespace {

bool Missing(const GameObject* panel, const std::string& screenName) {
  if (panel) return false;
  Log::Error("PanelLoggers: no panel for the screen '" + screenName + "'");
  return true;
}

template <class Logger>
void Place(GameObject* panel, const std::string& screenName) {
  panel->AddComponent<Logger>()->_ScreenName = screenName;
}

// The press goes to the first panel logger met going up; true when one took it.
bool LogWithScreenName(const GameObject* o, const std::string& button) {
  // The order of the three tests decides which logger hears the press when one object carries more
  // than one kind: sub-screen first, then popup, then spin and lottery.
  if (auto* screen = o->GetComponent<FirebaseScreenViewLoggerSubScreen>()) {
    screen->LogEvent_ButtonClickWithScreenName(button);
    return true;
  }
  if (auto* popup = o->GetComponent<FirebaseScreenViewLogger_forpopups>()) {
    popup->LogEvent_ButtonClickWithScreenName(button);
    return true;
  }
  if (auto* game = o->GetComponent<Firebase_spin_lottery_general_events>()) {
    game->LogEvent_ButtonClickWithScreenName(button);
    return true;
  }
  return false;
}

bool IsLogged(const GameObject* o) {
  return o->GetComponent<FirebaseScreenViewLoggerSubScreen>() ||
         o->GetComponent<FirebaseScreenViewLogger_forpopups>() ||
         o->GetComponent<Firebase_spin_lottery_general_events>();
}

// The search starts at `parent` itself. When nothing on the way up is logged it falls back to
// `parent`, so a non-null argument gives a non-null result.
GameObject* LoggedPanelAbove(GameObject* parent) {
  for (GameObject* o = parent; o; o = o->Parent()) {
    if (IsLogged(o)) return o;
  }
  return parent;
}

}  // namespace

void PanelLoggers::Screen(GameObject* panel, const std::string& screenName) {
  if (Missing(panel, screenName)) return;
  Place<FirebaseScreenViewLoggerSubScreen>(panel, screenName);
  Place<setscreen_name_only>(panel, screenName);
  // The screen view: each time the screen shows, the panel connects itself to
  // its analytics handler and sets the screen.
  const Ref<FirebaseHandler> handler(panel->AddComponent<FirebaseHandler>());
  const Ref<GameObject> sender(panel);
  panel->AddComponent<EnableTrigger>()->onEnable.AddListener([handler, sender, screenName] {
    FirebaseHandler* h = handler.Get();
    if (!h) return;
    h->Connect(sender.Get());
    h->SetScreen(screenName);
  });
}

void PanelLoggers::SubScreen(GameObject* panel, const std::string& screenName) {
  if (Missing(panel, screenName)) return;
  Place<FirebaseScreenViewLoggerSubScreen>(panel, screenName);
}

void PanelLoggers::Popup(GameObject* panel, const std::string& screenName) {
  if (Missing(panel, screenName)) return;
  Place<FirebaseScreenViewLogger_forpopups>(panel, screenName);
}

Action PanelLoggers::Click(GameObject* parent, const std::string& button) {
  return [from = Ref<GameObject>(parent), button] {
    for (const GameObject* o = from.Get(); o; o = o->Parent()) {
      if (LogWithScreenName(o, button)) return;
    }
  };
}

Action PanelLoggers::VideoClick(GameObject* parent, const std::string& button, const std::string& videoName,
                                Video kind) {
  if (!parent) {
    Log::Error("PanelLoggers: no parent for the video button '" + videoName + "'");
    return Action();
  }
  // The panel is chosen here, while the button is built, whereas Click searches again at each
  // press. A panel logger added nearer to the button later does not move the video logger.
  GameObject* panel = LoggedPanelAbove(parent);
  auto* videos = panel->GetComponent<Firebase_general_events>();
  // Video buttons that resolve to the same panel share one logger component.
  if (!videos) videos = panel->AddComponent<Firebase_general_events>();
  Action logVideo = [ref = Ref<Firebase_general_events>(videos), videoName, kind] {
    Firebase_general_events* logger = ref.Get();
    if (!logger) return;
    if (kind == Video::Coins) {
      logger->LogEvent_Coins_ButtonClick(videoName);
      return;
    }
    logger->LogEvent_ButtonClick(videoName);
  };
  return Combine(Click(parent, button), std::move(logVideo));
}

std::string PanelLoggers::ButtonName(const std::string& objectName) {
  constexpr std::string_view kSuffix = "Button";
  const std::string_view name(objectName);
  // The size test keeps a name that is just "Button" whole instead of turning it into an empty
  // string. "CloseButton" has 11 characters and loses 6, which leaves "Close"; "ButtonRow" comes
  // back unchanged.
  if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) return objectName;
  return std::string(name.substr(0, name.size() - kSuffix.size()));
}

}  // namespace stunt
