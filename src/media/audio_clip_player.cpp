#include "media/audio_clip_player.h"

#include <utility>

namespace stunt {

const ClassBindings* AudioClipPlayer::GetBindings() const {
  static const ClassBindings bindings = [] {
    ClassBindings b("AudioClipPlayer");
    BindPlaylist(b);
    b.Field("pitch", &AudioClipPlayer::pitch);
    return b;
  }();
  return &bindings;
}

void AudioClipPlayer::SetSource(AudioSource* value) {
  if (source.Get() != value) source = value;
}

void AudioClipPlayer::SetAudioClips(const ClipList& value) {
  if (audioClips != value) audioClips = value;
}

void AudioClipPlayer::SetAudioClips(std::span<const std::shared_ptr<const AudioClip>> value) {
  SetAudioClips(ClipList(value.begin(), value.end()));
}

void AudioClipPlayer::SetPitch(float value) {
  if (CheckNumber(value, "pitch") && pitch != value) pitch = value;
}

void AudioClipPlayer::SetSwitchClip(std::shared_ptr<const AudioClip> value) {
  if (switchClip != value) switchClip = std::move(value);
}

}  // namespace stunt
