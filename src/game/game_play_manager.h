#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// The gameplay scene controller. Its process-wide flags carry a decision
// across a scene change: where the gameplay loading screen goes next
// (`loadingHome`, `loadingnext`; at most one is set) and whether a revive
// offer is on screen (`revive_ad`).
class GamePlayManager : public Component {
 public:
  static bool loadingHome;
  static bool loadingnext;
  static bool revive_ad;

  const ClassBindings* GetBindings() const override;
};

}  // namespace stunt
