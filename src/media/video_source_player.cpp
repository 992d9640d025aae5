#include "media/video_source_player.h"

namespace stunt {

const ClassBindings* VideoSourcePlayer::GetBindings() const {
  static const ClassBindings bindings = [] {
    ClassBindings b("VideoSourcePlayer");
    BindPlaylist(b);
    b.Field("speed", &VideoSourcePlayer::speed).Field("canGo", &VideoSourcePlayer::canGo);
    return b;
  }();
  return &bindings;
}

void VideoSourcePlayer::SetVideoSources(const SourceList& value) {
  if (videoSources != value) videoSources = value;
}

void VideoSourcePlayer::SetVideoSources(std::span<VideoPlayer* const> value) {
  SetVideoSources(SourceList(value.begin(), value.end()));
}

void VideoSourcePlayer::SetSpeed(float value) {
  if (CheckNumber(value, "speed") && speed != value) speed = value;
}

void VideoSourcePlayer::SetSwitchSource(VideoPlayer* value) {
  if (switchSource.Get() != value) switchSource = value;
}

AudioSource* VideoSourcePlayer::audioSource() const {
  const VideoPlayer* current = CurrentOutputWithClip();
  if (!current || current->audioOutputMode != VideoAudioOutputMode::AudioSource) return nullptr;
  return current->GetTargetAudioSource(0);
}

}  // namespace stunt
