#include <cstdio>

#include "platform/engine/engine.h"
#include "scenes/game_scenes.h"

int main() {
  stunt::Engine engine;
  stunt::RegisterGameScenes(engine.catalog());
  engine.Frame();
  std::printf("stunt_game: %zu scenes in the catalog, %llu frame run\n", engine.catalog().Size(),
              static_cast<unsigned long long>(engine.clock().FrameCount()));
  return 0;
}
