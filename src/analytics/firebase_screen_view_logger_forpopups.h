#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// Logs the visits of a popup and the clicks of its buttons, and records the
// popup last shown under "this_is_popup" and "Screen_popup".
//
//   visit:  <name>_Online_Visit (while reachable), then <name>_Visit
//   click:  <screen>_<button>_Click, only while reachable (no online twin)
class FirebaseScreenViewLogger_forpopups : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void online_event(const std::string& name);
  void offline_event(const std::string& name);
  void LogEvent_ButtonClickWithScreenName(const std::string& button);

  std::string _ScreenName;
};

}  // namespace stunt
