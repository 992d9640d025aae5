#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Slider;
class Text;

// The ad-break overlay: a short bar that asks for an interstitial 0.8 s after
// it appears (unless a revive offer is up in a gameplay scene) and hides
// itself about 2.3 s after it appears.
class Loading_for_ads : public Component {
 public:
  static constexpr double kStepSeconds = 0.02;
  static bool adsshow;
  static bool ad_show;

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void Step();
  void hide_loading();
  void hide_ads();

  Ref<Slider> bar;
  Ref<Text> percentage;
  int num = 0;
};

}  // namespace stunt
