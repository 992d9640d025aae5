#include "scenes/game_scenes.h"

#include "game/scene_names.h"
#include "platform/engine/scene_catalog.h"
#include "scenes/consent_scenes.h"
#include "scenes/start_up_scenes.h"

namespace stunt {

void RegisterGameScenes(SceneCatalog& catalog) {
  RegisterConsentScenes(catalog);
  catalog.Add(SceneNames::LoadingSplash, BuildLoadingSplashScene);
  catalog.Add(SceneNames::Splash, BuildSplashScene);
}

}  // namespace stunt
