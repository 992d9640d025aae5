#pragma once

#include <memory>
#include <string>

#include "platform/engine/async_scene_load.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Image;
class Text;

// The start-up loader of "Loading Splash": privacy notice on first run (the
// game clock stands still until it is accepted), session count, a fake
// progress bar, the optional splash-ad wait, then the next scene.
class GameLoader : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;

  void ShowLoading();
  void AcceptPrivacy();
  void PrivacyPolicy();
  void OpenURL(const std::string& url);
  void ReloadScene();
  void AnimateLoading(float duration);

  std::string sceneName;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> PrivacyPolicyPanel;
  Ref<Image> fill;
  Ref<Text> percent;
  Ref<GameObject> loadingFillIcon;
  float loadingTime = 4.0f;
  bool waitForAdLoading = false;
  std::string privacyPolicyUrl;

 private:
  Routine LoadingRoutine();
  Routine BarAnimation(float duration);

  std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace stunt
