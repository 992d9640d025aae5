#pragma once

#include "platform/engine/component.h"

namespace stunt {

// The ear of the scene, and the game's master audio switches. The switches are
// process-wide, as the game sets them from any screen; each new Engine puts
// them back to full volume, not paused.
class AudioListener : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  // Master volume over every source; read clamped to 0..1.
  static float volume;
  // Holds every source's playback (a source can opt out with ignoreListenerPause).
  static bool pause;

  static float MasterVolume();
};

}  // namespace stunt
