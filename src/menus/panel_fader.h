#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class CanvasGroup;

// Shows a panel with a fade in, holds it and fades it out again: one
// StartFadeIn shows it for fadeDuration + 0.6 + fadeDuration seconds of game
// time. A call while a fade runs is ignored; during the hold a new fade-in is
// taken. Sit it on an object that stays active (the panel is hidden at the end,
// and a component's routines end with its object).
class PanelFader : public Component {
 public:
  static constexpr double kHoldSeconds = 0.6;

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void StartFadeIn();
  void StartFadeOut();

  Ref<CanvasGroup> panelCanvasGroup;
  float fadeDuration = 1.0f;
  bool isFading = false;

 private:
  Routine FadeIn();
  Routine FadeOut();
  void SetOpacity(float opacity);
  void ShowPanel(bool shown);
  bool HasPanel(const char* what);

  RoutineHandle fade_;
};

}  // namespace stunt
