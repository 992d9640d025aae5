/*
 * Runs the loading screen: it asks for privacy consent, counts the session, animates a progress
 * bar and opens the next scene. Awake picks the panel to show and stops game time until consent is
 * stored; Start then launches LoadingRoutine, which runs BarAnimation beside it. The two share
 * only the loading time, so a slow ad wait delays the scene but not the bar.
 */
#include "game/game_loader.h"

#include "ad_policy/all_ads_controller.h"
#include "analytics/analytics.h"
#include "platform/device/device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/number_format.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "progress/pref_keys.h"

namespace stunt {

const ClassBindings* GameLoader::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("GameLoader")
          .Op("ShowLoading", &GameLoader::ShowLoading)
          .Op("AcceptPrivacy", &GameLoader::AcceptPrivacy)
          .Op("PrivacyPolicy", &GameLoader::PrivacyPolicy)
          .Op("ReloadScene", &GameLoader::ReloadScene)
          .Field("LoadingPanel", &GameLoader::LoadingPanel)
          .Field("PrivacyPolicyPanel", &GameLoader::PrivacyPolicyPanel)
          .Field("sceneName", &GameLoader::sceneName)
          .Field("fill", &GameLoader::fill)
          .Field("percent", &GameLoader::percent)
          .Field("loadingFillIcon", &GameLoader::loadingFillIcon)
          .Field("loadingTime", &GameLoader::loadingTime)
          .Field("waitForAdLoading", &GameLoader::waitForAdLoading)
          .OpText("OpenURL", [](Component& c, const std::string& s) { static_cast<GameLoader&>(c).OpenURL(s); })
          .OpText("AnimateLoading", [](Component& c, const std::string& s) {
            const TextArgs a(s);
            static_cast<GameLoader&>(c).AnimateLoading(a.Float(0, 1.0f));
          });
  return &bindings;
}

void GameLoader::Awake() { ShowLoading(); }

// Runs in Awake and again from AcceptPrivacy, which stores the 1 first so that this second call
// swaps the panels and lets time run. Any stored value other than 1 counts as not accepted.
void GameLoader::ShowLoading() {
  const bool accepted = PrefStore::GetInt(PrefKeys::Privacy) == 1;
  engine().clock().SetTimeScale(accepted ? 1.0f : 0.0f);
  if (GameObject* panel = LoadingPanel.Get()) panel->SetActive(accepted);
  if (GameObject* notice = PrivacyPolicyPanel.Get()) notice->SetActive(!accepted);
}

void GameLoader::Start() {
  // The count is raised before it names the event: a stored 4 is saved as 5 and logged as
  // "s_5_loading_screen".
  const int session = PrefStore::GetInt(PrefKeys::Session) + 1;
  PrefStore::SetInt(PrefKeys::Session, session);
  Analytics::LogEvent("s_" + std::to_string(session) + "_loading_screen", gameObject());
  StartRoutine(LoadingRoutine());
}

void GameLoader::AcceptPrivacy() {
  PrefStore::SetInt(PrefKeys::Privacy, 1);
  ShowLoading();
}

void GameLoader::PrivacyPolicy() { OpenURL(privacyPolicyUrl); }

void GameLoader::OpenURL(const std::string& url) { Device::Installed().OpenUrl(url); }

void GameLoader::ReloadScene() { StartRoutine(LoadingRoutine()); }

void GameLoader::AnimateLoading(float duration) { StartRoutine(BarAnimation(duration)); }

// With a loading time of 6 s, the bar runs for 6 s while this waits 3 s, then for the ads if
// asked, starts the scene load and waits 3 s more.
Routine GameLoader::LoadingRoutine() {
  AnimateLoading(loadingTime);
  co_await WaitForSeconds(loadingTime * 0.5);
  if (waitForAdLoading) {
    // With no ads controller alive the wait is skipped, and loading goes on.
    if (AllAdsController* ads = AllAdsController::instance.Get()) co_await ads->WaitForAdLoading();
  }
  const bool online = Device::Installed().InternetReachability() != NetworkReachability::NotReachable;
  Analytics::LogEvent(online ? "Online_Session" : "Offline_Session");
  if (GameObject* panel = LoadingPanel.Get()) panel->SetActive(true);
  load_ = engine().LoadSceneAsync(sceneName);
  // Activation is held back so that a scene that loads quickly cannot replace this screen before
  // the second half of the wait is over.
  load_->SetAllowSceneActivation(false);
  co_await WaitForSeconds(loadingTime * 0.5);
  load_->SetAllowSceneActivation(true);
}

Routine GameLoader::BarAnimation(float duration) {
  // The width is read once, before the first frame. Without a bar or its rectangle it stays 0, and
  // the icon then stays at x = 0.
  float width = 0.0f;
  if (Image* bar = fill.Get()) {
    if (auto* rect = bar->gameObject()->GetComponent<UiRect>()) width = rect->width;
  }
  double t = 0.0;
  // A duration of zero or less skips the loop, which also keeps the division below from meeting a
  // zero.
  while (t < duration) {
    const float amount = static_cast<float>(t / duration);
    if (Image* bar = fill.Get()) bar->SetFillAmount(amount);
    if (Text* label = percent.Get()) label->text = FormatPadded(amount * 100.0, 2) + "%";
    if (GameObject* icon = loadingFillIcon.Get()) {
      Vector3 p = icon->transform().LocalPosition();
      // Positions are measured from the bar's middle, hence the half width taken off: a bar 400
      // wide at a quarter full puts the icon at 100 - 200 = -100.
      icon->transform().SetLocalPosition({width * amount - width * 0.5f, p.y, 0.0f});
      // On screen the icon stands where its rectangle says: it rides the fill's edge.
      if (auto* place = icon->GetComponent<UiRect>()) place->x = width * amount - width * 0.5f;
    }
    t += engine().clock().DeltaTime();
    co_await NextFrame();
  }
}

}  // namespace stunt
