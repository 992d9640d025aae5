#include "media/video_clip_player.h"

#include <utility>

namespace stunt {

const ClassBindings* VideoClipPlayer::GetBindings() const {
  static const ClassBindings bindings = [] {
    ClassBindings b("VideoClipPlayer");
    BindPlaylist(b);
    b.Field("speed", &VideoClipPlayer::speed);
    return b;
  }();
  return &bindings;
}

void VideoClipPlayer::SetSource(VideoPlayer* value) {
  if (source.Get() != value) source = value;
}

void VideoClipPlayer::SetSource(AudioSource* value) {
  if (_source.Get() != value) _source = value;
}

void VideoClipPlayer::SetVideoClips(const ClipList& value) {
  if (videoClips != value) videoClips = value;
}

void VideoClipPlayer::SetVideoClips(std::span<const std::shared_ptr<const VideoClip>> value) {
  SetVideoClips(ClipList(value.begin(), value.end()));
}

void VideoClipPlayer::SetSpeed(float value) {
  if (CheckNumber(value, "speed") && speed != value) speed = value;
}

void VideoClipPlayer::SetSwitchClip(std::shared_ptr<const VideoClip> value) {
  if (switchClip != value) switchClip = std::move(value);
}

void VideoClipPlayer::RouteSound() {
  VideoPlayer* output = source.Get();
  if (!output) return;
  if (output->audioOutputMode == VideoAudioOutputMode::AudioSource) {
    RouteSoundToSource();
    return;
  }
  if (output->GetTargetAudioSource(0)) output->SetTargetAudioSource(0, nullptr);
}

void VideoClipPlayer::RouteSoundToSource() {
  VideoPlayer* output = source.Get();
  AudioSource* sound = _source.Get();
  if (!output || !sound || output->audioOutputMode != VideoAudioOutputMode::AudioSource) return;
  if (output->GetTargetAudioSource(0) != sound) output->SetTargetAudioSource(0, sound);
}

}  // namespace stunt
