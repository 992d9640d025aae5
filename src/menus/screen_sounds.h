#pragma once

#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;

// The stored sound switches on the older selection screens: a source is
// switched on for 0 and off for 1 (other values leave it), and a click sounds
// only while "Sound" is 0.
class ScreenSounds {
 public:
  static void Apply(const Ref<AudioSource>& sound, const Ref<AudioSource>& music);
  static void Click(const Ref<AudioSource>& sound);
};

}  // namespace stunt
