#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// Logs the visits of the spin-wheel and lottery panels and the clicks of their
// buttons, with singular suffixes, and a unique click at most once per 3 s of
// game time for all instances together (flag "spin_lotery_unique_rvd_clicks").
//
//   visit:  <name>_Online_Visit (while reachable), then <name>_Visit
//   click:  <screen>_<button>_Online_Click (while reachable), <screen>_<button>_Click,
//           then <screen>_<button>_Online_Unq_Click when unique and reachable
class Firebase_spin_lottery_general_events : public Component {
 public:
  static constexpr const char* kResetOperation = "spin_unique_online_click_counter";

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void OnDisable() override;

  void online_event(const std::string& name);
  void offline_event(const std::string& name);
  void online_click(const std::string& button);
  void offline_click(const std::string& button);
  void unique_event(const std::string& button);
  void LogEvent_ButtonClickWithScreenName(const std::string& button);
  void spin_unique_online_click_counter();

  std::string _ScreenName;
};

}  // namespace stunt
