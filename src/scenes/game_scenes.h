#pragma once

namespace stunt {

class SceneCatalog;

// Registers every named scene of the game with the catalog.
void RegisterGameScenes(SceneCatalog& catalog);

}  // namespace stunt
