/*
 * Turns the stored sound and music switches into active or inactive audio source objects; Click
 * reads the switch again first, so a change made elsewhere holds for the next click.
 */
#include "menus/screen_sounds.h"

#include "platform/audio/audio_source.h"
#include "platform/device/pref_store.h"
#include "platform/engine/game_object.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

void ApplySwitch(const Ref<AudioSource>& source, const char* key) {
  AudioSource* s = source.Get();
  const int value = PrefStore::GetInt(key);
  if (!s || (value != 0 && value != 1)) return;
  s->gameObject()->SetActive(value == 0);
}

}  // namespace

void ScreenSounds::Apply(const Ref<AudioSource>& sound, const Ref<AudioSource>& music) {
  ApplySwitch(sound, PrefKeys::Sound);
  ApplySwitch(music, PrefKeys::Music);
}

void ScreenSounds::Click(const Ref<AudioSource>& sound) {
  ApplySwitch(sound, PrefKeys::Sound);
  if (PrefStore::GetInt(PrefKeys::Sound) != 0) return;
  AudioSource* s = sound.Get();
  // A source under an inactive parent, or one without a clip, is skipped.
  if (!s || !s->isActiveAndEnabled() || !s->clip()) return;
  s->Play();
}

}  // namespace stunt
