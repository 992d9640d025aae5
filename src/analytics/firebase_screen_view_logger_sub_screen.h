#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// Logs the visits of a sub-screen (a panel inside a screen) and the clicks of
// its buttons. Click names start with the prefix stored under "Screen_name",
// which nothing writes, so they normally begin with "_".
//
//   visit:  <name>_Online_Visit (while reachable), then <name>_Visit
//   click:  <S>_<screen>_<button>_Online_Click (while reachable), then <S>_<screen>_<button>_Click
class FirebaseScreenViewLoggerSubScreen : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void online_event(const std::string& name);
  void offline_event(const std::string& name);
  void online_click(const std::string& button);
  void offline_click(const std::string& button);
  void LogEvent_ButtonClickWithScreenName(const std::string& button);
  // Sub-screens log no unique clicks; kept so buttons wired to it do nothing.
  void LogEvent_uneaque(const std::string& button);

  std::string _ScreenName;

 private:
  std::string ClickName(const std::string& button) const;
};

}  // namespace stunt
