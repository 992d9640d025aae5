#pragma once

#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;
class Button;
class Text;

// The older stand-alone level screen ("LevelSelection"): the open levels of the
// chosen mode, and the way into its gameplay scene.
class LevelSelection : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void levelSelected(int levelNumber);
  void moveToGamePlay();
  void BacktoGarageScene();
  void showWatchVideoPanel();
  void watchRewardVideo();
  void Locked();
  void unlockLevel();

  Ref<GameObject> LoadingPanel;
  Ref<GameObject> watchVideoPanel;
  Ref<AudioSource> soundAudioSource;
  Ref<AudioSource> musicAudioSource;
  Ref<GameObject> PlayButton;
  // Element k is the button of level k + 1: mode 0's, mode 1's.
  std::vector<Ref<Button>> unlockedLevels;
  std::vector<Ref<Button>> unlockedLevels2;
  Ref<GameObject> scrolViewMega;
  Ref<GameObject> scrolViewImpossible;
  Ref<Text> earning;

 private:
  void Click();
};

}  // namespace stunt
