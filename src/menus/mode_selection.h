#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;
class Text;

// The older stand-alone mode screen ("Mode Selection"): choose a mode, then go
// on to the older level screen.
class ModeSelection : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void OnEnable() override;

  void selectMode(int mode);
  void levelSelected(int levelNumber);
  void unlockLevel();
  void Locked();
  void watchRewardVideo();
  void play();
  void back();
  void moveToGamePlay();
  void BacktoGarageScene();

  Ref<GameObject> LoadingPanel;
  Ref<AudioSource> soundAudioSource;
  Ref<AudioSource> musicAudioSource;
  Ref<GameObject> PlayButton;
  Ref<GameObject> lockImageMode;
  Ref<GameObject> mode1;
  Ref<GameObject> mode2;
  Ref<Text> earning;

  // "LevelsCompleted" as it stood when the screen was created.
  int completedLevels = 0;

 private:
  void Click();
  void Leave(const char* scene);
};

}  // namespace stunt
