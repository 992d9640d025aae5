#include "scenes/game_scenes.h"

namespace stunt {

void RegisterGameScenes(SceneCatalog& catalog) { (void)catalog; }

}  // namespace stunt
