/*
 * Makes a video clip player's fields and operations reachable by name, and adds the setters and
 * sound routing that the shared playlist frame steps build on. The setters only store values, so
 * their effect shows when the next frame reads them. Routing ties `_source` to audio track 0 of
 * the VideoPlayer in `source`, as that player's output mode dictates.
 */
#include "media/video_clip_player.h"

#include <utility>

namespace stunt {

// The table is built once, on the first call, and shared by all instances, so the returned pointer
// stays valid.
const ClassBindings* VideoClipPlayer::GetBindings() const {
  static const ClassBindings bindings = [] {
    ClassBindings b("VideoClipPlayer");
    BindPlaylist(b);
    b.Field("speed", &VideoClipPlayer::speed);
    b.Field("source", &VideoClipPlayer::source)
        .Field("skipBackward", &VideoClipPlayer::skipBackward)
        .Field("fastBackward", &VideoClipPlayer::fastBackward)
        .Field("pause", &VideoClipPlayer::pause)
        .Field("fastForward", &VideoClipPlayer::fastForward)
        .Field("skipForward", &VideoClipPlayer::skipForward)
        .Field("repeat", &VideoClipPlayer::repeat)
        .Field("preventRepeating", &VideoClipPlayer::preventRepeating)
        .Field("videoClips", &VideoClipPlayer::videoClips)
        .Field("useFadeIn", &VideoClipPlayer::useFadeIn)
        .Field("fadeIn", &VideoClipPlayer::fadeIn)
        .Field("useFadeOut", &VideoClipPlayer::useFadeOut)
        .Field("fadeOut", &VideoClipPlayer::fadeOut)
        .Field("useSwitchTime", &VideoClipPlayer::useSwitchTime)
        .Field("switchTime", &VideoClipPlayer::switchTime)
        .Field("switchClip", &VideoClipPlayer::switchClip)
        .Field("onFinish", &VideoClipPlayer::onFinish)
        .Field("preventRepeatingIndex", &VideoClipPlayer::preventRepeatingIndex)
        .Field("clipLength", &VideoClipPlayer::clipLength)
        .Field("canPlay", &VideoClipPlayer::canPlay)
        .Field("_isFinished", &VideoClipPlayer::_isFinished)
        .Field("switchCounter", &VideoClipPlayer::switchCounter)
        .Field("_source", &VideoClipPlayer::_source);
    b.OpIntFn("SetSpeed", [](Component& c, int v) {
       static_cast<VideoClipPlayer&>(c).SetSpeed(static_cast<float>(v));
     }).OpText("SetSpeed", [](Component& c, const std::string& s) {
      static_cast<VideoClipPlayer&>(c).SetSpeed(TextArgs(s).Float(0, 1.0f));
    });
    // The cast picks the overload: a bare nullptr would fit both the VideoPlayer and the
    // AudioSource version.
    b.OpFn("SetSource",
           [](Component& c) { static_cast<VideoClipPlayer&>(c).SetSource(static_cast<VideoPlayer*>(nullptr)); })
        .OpFn("SetVideoClips",
              [](Component& c) { static_cast<VideoClipPlayer&>(c).SetVideoClips(VideoClipPlayer::ClipList{}); })
        .OpFn("SetSwitchClip", [](Component& c) { static_cast<VideoClipPlayer&>(c).SetSwitchClip(nullptr); });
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

// The index stays as it is. With index 4 and a new list of two, a playing clip runs to its end;
// manual order then wraps to 0 with repeat on, or finishes.
void VideoClipPlayer::SetVideoClips(const ClipList& value) {
  if (videoClips != value) videoClips = value;
}

void VideoClipPlayer::SetVideoClips(std::span<const std::shared_ptr<const VideoClip>> value) {
  SetVideoClips(ClipList(value.begin(), value.end()));
}

// NaN must be refused here, because the per-frame clamp would let it through.
void VideoClipPlayer::SetSpeed(float value) {
  if (CheckNumber(value, "speed") && speed != value) speed = value;
}

// Null switches the gap off, and the next unpaused frame ends one that is running.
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

// Checks the mode itself, since a clip starting after a gap calls this without going through
// RouteSound. With no `_source`, the present target stays.
void VideoClipPlayer::RouteSoundToSource() {
  VideoPlayer* output = source.Get();
  AudioSource* sound = _source.Get();
  if (!output || !sound || output->audioOutputMode != VideoAudioOutputMode::AudioSource) return;
  if (output->GetTargetAudioSource(0) != sound) output->SetTargetAudioSource(0, sound);
}

}  // namespace stunt
