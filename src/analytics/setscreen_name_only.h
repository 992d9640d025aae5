#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// Marks the screen the player is on: each time its screen shows, its name is
// stored under "Screen_name_for_inter". Logs nothing.
class setscreen_name_only : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  std::string _ScreenName;
};

}  // namespace stunt
