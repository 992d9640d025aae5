#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Slider;
class Text;

// The scene-transition loading screen: a bar that climbs one step per 0.08 s
// of game time, asks for an interstitial at a fixed point depending on the
// scene, and switches scene at 100.
class loading : public Component {
 public:
  static constexpr double kStepSeconds = 0.08;

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void Step();

  Ref<Slider> bar;
  Ref<Text> percentage;

  bool adMark() const { return adMark_; }
  bool lateMark() const { return lateMark_; }

 private:
  void Checkpoint();
  void SwitchScene();
  void RefreshPercentage();

  bool adMark_ = false;
  bool lateMark_ = false;
};

}  // namespace stunt
