#include "scenes/game_scenes.h"

#include "game/scene_names.h"
#include "platform/engine/scene_catalog.h"
#include "scenes/consent_scenes.h"
#include "scenes/gameplay_scenes.h"
#include "scenes/menu_scenes.h"
#include "scenes/start_up_scenes.h"

namespace stunt {

void RegisterGameScenes(SceneCatalog& catalog) {
  RegisterConsentScenes(catalog);
  catalog.Add(SceneNames::LoadingSplash, BuildLoadingSplashScene);
  catalog.Add(SceneNames::Splash, BuildSplashScene);
  RegisterMenuScenes(catalog);
  RegisterGameplayScenes(catalog);
  // The tutorial is the first mega-ramp level in its own scene: a first run
  // reaches it before any level was chosen, and the gameplay controller plays
  // level 1 when none is.
  catalog.Add(SceneNames::Tutorial, [](Engine& engine) { BuildGameplayScene(engine, 0); });
}

}  // namespace stunt
