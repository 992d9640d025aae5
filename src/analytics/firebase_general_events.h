#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// Logs the clicks of video and coin buttons by the button's name alone, with
// plural suffixes, and a unique click at most once per 3 s of game time for
// all instances together (the flag "unique_rvd_clicks" is in the player's store).
//
//   click:  <button>_Online_Clicks (while reachable), <button>_Clicks,
//           then <button>_Online_Unq_Clicks when the click is unique and reachable
//
// Opening a panel with one of these clears the flag, so its first press counts.
class Firebase_general_events : public Component {
 public:
  static constexpr const char* kResetOperation = "unique_online_click_counter";

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void OnDisable() override;

  void online_event(const std::string& button);
  void offline_event(const std::string& button);
  void unique_event(const std::string& button);
  void LogEvent_ButtonClick(const std::string& button);
  void LogEvent_Coins_ButtonClick(const std::string& button);
  void unique_online_click_counter();
};

}  // namespace stunt
