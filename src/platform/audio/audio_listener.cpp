/*
 * Holds the process-wide volume and pause switches, puts them back to their defaults through a
 * registered reset, and exposes both for reading by name.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/bindings.h"
#include "platform/engine/reset_registry.h"

namespace stunt {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

namespace {

const bool kResetRegistered = ResetRegistry::Add([] {
  AudioListener::volume = 1.0f;
  AudioListener::pause = false;
});

}  // namespace

float AudioListener::MasterVolume() {
  // std::clamp would pass NaN through, since every comparison with NaN is false, and each source's
  // effective volume would become NaN.
  if (std::isnan(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

const ClassBindings* AudioListener::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("AudioListener")
          .FieldGetter("volume", [](Component&) { return FieldValue(AudioListener::MasterVolume()); })
          .FieldGetter("pause", [](Component&) { return FieldValue(AudioListener::pause); });
  return &bindings;
}

}  // namespace stunt
