#include "media/audio_source_player.h"

namespace stunt {

const ClassBindings* AudioSourcePlayer::GetBindings() const {
  static const ClassBindings bindings = [] {
    ClassBindings b("AudioSourcePlayer");
    BindPlaylist(b);
    b.Field("pitch", &AudioSourcePlayer::pitch).Field("canGo", &AudioSourcePlayer::canGo);
    return b;
  }();
  return &bindings;
}

void AudioSourcePlayer::SetAudioSources(const SourceList& value) {
  if (audioSources != value) audioSources = value;
}

void AudioSourcePlayer::SetAudioSources(std::span<AudioSource* const> value) {
  SetAudioSources(SourceList(value.begin(), value.end()));
}

void AudioSourcePlayer::SetPitch(float value) {
  if (CheckNumber(value, "pitch") && pitch != value) pitch = value;
}

void AudioSourcePlayer::SetSwitchSource(AudioSource* value) {
  if (switchSource.Get() != value) switchSource = value;
}

AudioSource* AudioSourcePlayer::SoundOutput() const { return CurrentOutputWithClip(); }

}  // namespace stunt
