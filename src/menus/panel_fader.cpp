/*
 * Drives a canvas group's opacity over time with two routines, where FadeIn ends by starting
 * FadeOut. isFading is the gate both entry points test: it is up while the opacity is changing and
 * down during the hold. fade_ keeps the last routine started, so OnEnable can tell a running fade
 * from one that was cut off.
 */
#include "menus/panel_fader.h"

#include <algorithm>
#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas_group.h"

namespace stunt {

const ClassBindings* PanelFader::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("PanelFader")
                                            .Op("StartFadeIn", &PanelFader::StartFadeIn)
                                            .Op("StartFadeOut", &PanelFader::StartFadeOut)
                                            .Field("panelCanvasGroup", &PanelFader::panelCanvasGroup)
                                            .Field("fadeDuration", &PanelFader::fadeDuration)
                                            .Field("isFading", &PanelFader::isFading);
  return &bindings;
}

// A fade cut off by this object going inactive never got to lower the flag,
// which would turn every later call away.
void PanelFader::OnEnable() {
  if (!engine().routines().IsRunning(fade_)) isFading = false;
}

bool PanelFader::HasPanel(const char* what) {
  if (panelCanvasGroup) return true;
  Log::Error("PanelFader on '" + gameObject()->name() + "': no panel canvas group; " + what + " shows nothing");
  return false;
}

void PanelFader::StartFadeIn() {
  if (isFading) return;
  // Only logs: without a panel the routine still runs its full time, while SetOpacity and
  // ShowPanel skip the absent group.
  HasPanel("the fade-in");
  fade_ = StartRoutine(FadeIn());
}

void PanelFader::StartFadeOut() {
  if (isFading) return;
  HasPanel("the fade-out");
  fade_ = StartRoutine(FadeOut());
}

void PanelFader::SetOpacity(float opacity) {
  if (CanvasGroup* group = panelCanvasGroup.Get()) group->SetAlpha(std::clamp(opacity, 0.0f, 1.0f));
}

void PanelFader::ShowPanel(bool shown) {
  if (CanvasGroup* group = panelCanvasGroup.Get()) group->gameObject()->SetActive(shown);
}

Routine PanelFader::FadeIn() {
  isFading = true;
  double elapsed = 0.0;
  SetOpacity(0.0f);
  ShowPanel(true);
  // With fadeDuration 2, 0.5 s elapsed gives opacity 0.25; a duration of 0 skips the loop, so
  // nothing divides by zero.
  while (elapsed < fadeDuration) {
    SetOpacity(static_cast<float>(elapsed / fadeDuration));
    co_await NextFrame();
    elapsed += engine().clock().DeltaTime();
  }
  SetOpacity(1.0f);
  // Must be lowered before StartFadeOut below, which would otherwise return at its guard and leave
  // the panel up.
  isFading = false;
  co_await WaitForSeconds(kHoldSeconds);
  // If a fade begun during the hold is still running, this call is ignored and that fade carries
  // on.
  StartFadeOut();
}

Routine PanelFader::FadeOut() {
  isFading = true;
  double elapsed = 0.0;
  SetOpacity(1.0f);
  while (elapsed < fadeDuration) {
    SetOpacity(static_cast<float>(1.0 - elapsed / fadeDuration));
    co_await NextFrame();
    elapsed += engine().clock().DeltaTime();
  }
  SetOpacity(0.0f);
  // Lowered before the panel goes, in case this fader sits on it.
  isFading = false;
  ShowPanel(false);
}

}  // namespace stunt
