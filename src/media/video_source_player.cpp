/*
 * Registers the playlist fields and operations under their names, and holds the setters for the
 * list, the speed and the switch source. Each setter stores a value when it differs from the
 * current one; nothing here starts or steps playback, which is left to the shared PlaylistPlayer
 * base. audioSource() picks the sound output from the current video, and SoundOutput() in the
 * class passes it on.
 */
#include "media/video_source_player.h"

namespace stunt {

const ClassBindings* VideoSourcePlayer::GetBindings() const {
  static const ClassBindings bindings = [] {
    ClassBindings b("VideoSourcePlayer");
    BindPlaylist(b);
    b.Field("speed", &VideoSourcePlayer::speed).Field("canGo", &VideoSourcePlayer::canGo);
    b.Field("skipBackward", &VideoSourcePlayer::skipBackward)
        .Field("fastBackward", &VideoSourcePlayer::fastBackward)
        .Field("pause", &VideoSourcePlayer::pause)
        .Field("fastForward", &VideoSourcePlayer::fastForward)
        .Field("skipForward", &VideoSourcePlayer::skipForward)
        .Field("repeat", &VideoSourcePlayer::repeat)
        .Field("preventRepeating", &VideoSourcePlayer::preventRepeating)
        .Field("useFadeIn", &VideoSourcePlayer::useFadeIn)
        .Field("fadeIn", &VideoSourcePlayer::fadeIn)
        .Field("useFadeOut", &VideoSourcePlayer::useFadeOut)
        .Field("fadeOut", &VideoSourcePlayer::fadeOut)
        .Field("useSwitchTime", &VideoSourcePlayer::useSwitchTime)
        .Field("switchTime", &VideoSourcePlayer::switchTime)
        .Field("onFinish", &VideoSourcePlayer::onFinish)
        .Field("preventRepeatingIndex", &VideoSourcePlayer::preventRepeatingIndex)
        .Field("clipLength", &VideoSourcePlayer::clipLength)
        .Field("canPlay", &VideoSourcePlayer::canPlay)
        .Field("_isFinished", &VideoSourcePlayer::_isFinished)
        .Field("switchCounter", &VideoSourcePlayer::switchCounter)
        .Field("videoSources", &VideoSourcePlayer::videoSources)
        .Field("switchSource", &VideoSourcePlayer::switchSource)
        .Query("audioSource", &VideoSourcePlayer::audioSource);
    // Whole-number and text arguments both end in SetSpeed, so its number check covers them too;
    // an int 2 arrives as 2.0.
    b.OpIntFn("SetSpeed", [](Component& c, int v) {
       static_cast<VideoSourcePlayer&>(c).SetSpeed(static_cast<float>(v));
     }).OpText("SetSpeed", [](Component& c, const std::string& s) {
      static_cast<VideoSourcePlayer&>(c).SetSpeed(TextArgs(s).Float(0, 1.0f));
    });
    // Bound without an argument, these two act as clears: one sets no switch source, the other an
    // empty list.
    b.OpFn("SetSwitchSource", [](Component& c) {
       static_cast<VideoSourcePlayer&>(c).SetSwitchSource(nullptr);
     }).OpFn("SetVideoSources", [](Component& c) {
      static_cast<VideoSourcePlayer&>(c).SetVideoSources(VideoSourcePlayer::SourceList{});
    });
    return b;
  }();
  return &bindings;
}

void VideoSourcePlayer::SetVideoSources(const SourceList& value) {
  if (videoSources != value) videoSources = value;
}

// Wraps the raw pointers in Refs first, so the other overload can compare the whole list with the
// stored one.
void VideoSourcePlayer::SetVideoSources(std::span<VideoPlayer* const> value) {
  SetVideoSources(SourceList(value.begin(), value.end()));
}

// A value that CheckNumber rejects leaves the old speed in place.
void VideoSourcePlayer::SetSpeed(float value) {
  if (CheckNumber(value, "speed") && speed != value) speed = value;
}

void VideoSourcePlayer::SetSwitchSource(VideoPlayer* value) {
  if (switchSource.Get() != value) switchSource = value;
}

// Looked up afresh on each call, so the result follows the playlist; a kept pointer could go on
// naming an earlier entry's sound.
AudioSource* VideoSourcePlayer::audioSource() const {
  const VideoPlayer* current = CurrentOutputWithClip();
  if (!current || current->audioOutputMode != VideoAudioOutputMode::AudioSource) return nullptr;
  return current->GetTargetAudioSource(0);
}

}  // namespace stunt
