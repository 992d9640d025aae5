/*
 * Drives a loading bar and changes scene when it is full. Enabling the screen starts a repeating
 * Step, which first lets Checkpoint act on the current value, then advances the bar by one, and at
 * 100 cancels itself and calls SwitchScene. The active scene decides both when an interstitial is
 * requested and where to go next; from gameplay, the static flags of GamePlayManager choose the
 * destination.
 */
#include "game/loading.h"

#include "ad_policy/all_ads_controller.h"
#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {
namespace {

void RequestInterstitial() {
  if (AllAdsController* ads = AllAdsController::instance.Get()) ads->ShowInterstitial();
}

}  // namespace

const ClassBindings* loading::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("loading")
                                            .Op("Step", &loading::Step)
                                            .Field("bar", &loading::bar)
                                            .Field("percentage", &loading::percentage)
                                            .FieldGetter("value", [](Component& c) -> FieldValue {
                                              // Reads through to the slider, so the value follows
                                              // the bar; without a bar it is an empty FieldValue.
                                              Slider* s = static_cast<loading&>(c).bar.Get();
                                              return s ? FieldValue(s->value()) : FieldValue();
                                            });
  return &bindings;
}

void loading::OnEnable() {
  engine().clock().SetTimeScale(1.0f);
  RefreshPercentage();
  // Cleared on each enable, so a screen that is shown again can pass its marks again.
  adMark_ = false;
  lateMark_ = false;
  InvokeRepeating("Step", kStepSeconds, kStepSeconds);
  if (engine().ActiveSceneName() != SceneNames::Splash) {
    if (AllAdsController* ads = AllAdsController::instance.Get()) ads->ShowBanner();
  }
}

void loading::RefreshPercentage() {
  Slider* slider = bar.Get();
  Text* label = percentage.Get();
  if (slider && label) label->text = FormatNumber(slider->value()) + "%";
}

void loading::Step() {
  Slider* slider = bar.Get();
  if (!slider) {
    Log::Error("loading on '" + gameObject()->name() + "': no bar; the loading screen cannot advance");
    CancelInvoke("Step");
    return;
  }
  Checkpoint();
  if (slider->value() < 100.0f) {
    slider->SetValue(slider->value() + 1.0f);
    RefreshPercentage();
    return;
  }
  CancelInvoke("Step");
  SwitchScene();
}

// Reads `bar` unchecked, so it must run after Step's null test.
void loading::Checkpoint() {
  const float value = bar->value();
  const std::string& scene = engine().ActiveSceneName();
  if (scene == SceneNames::MainMenu) {
    // The mark is raised even when the request is skipped, so the choice made at 65 is not
    // repeated at 66 and above.
    if (value >= 65.0f && !adMark_) {
      adMark_ = true;
      // No interstitial when the player is about to drive a vehicle lent by a video.
      if (PrefStore::GetInt(PrefKeys::UseDummyCar) == 0) RequestInterstitial();
    }
    return;
  }
  if (scene == SceneNames::Splash) {
    if (value >= 85.0f) adMark_ = true;
    return;
  }
  if (value >= 45.0f && !adMark_) {
    adMark_ = true;
    // The stored flag is used up here, so later gameplay loading screens request nothing until it
    // is set to 1 again. With UseFlooringId at 1 the request goes out directly; otherwise it is
    // handed to the ad break counter.
    if (PrefStore::GetInt(PrefKeys::ShowAdsHere) == 1) {
      PrefStore::SetInt(PrefKeys::ShowAdsHere, 0);
      if (PrefStore::GetInt(PrefKeys::UseFlooringId) == 1) {
        PrefStore::SetInt(PrefKeys::UseFlooringId, 0);
        RequestInterstitial();
      } else {
        ProgressRules::AdBreakCounter(RequestInterstitial);
      }
    }
  } else if (value >= 80.0f) {
    lateMark_ = true;
  }
}

void loading::SwitchScene() {
  const std::string& scene = engine().ActiveSceneName();
  const int mode = PrefStore::GetInt(PrefKeys::Mode);
  if (scene == SceneNames::Splash) {
    engine().LoadScene(SceneNames::MainMenu);
  } else if (scene == SceneNames::MainMenu) {
    // Each flag below is lowered as it is used, so it cannot steer a later loading screen. One
    // must be set before the bar fills in a gameplay scene: with neither, no scene is loaded.
    engine().LoadScene(SceneNames::GameplayScene(mode));
  } else if (GamePlayManager::loadingHome) {
    GamePlayManager::loadingHome = false;
    engine().LoadScene(SceneNames::MainMenu);
  } else if (GamePlayManager::loadingnext) {
    GamePlayManager::loadingnext = false;
    engine().LoadScene(SceneNames::GameplayScene(mode));
  }
}

}  // namespace stunt
