/*
 * Exposes a clip playlist's settings by name and filters changes to them. GetBindings adds this
 * class's fields and operations to those that BindPlaylist registers. The setters write only when
 * the value differs and leave the index and play state alone. PlaylistPlayer, the base and a
 * friend, can reach the clips, pitch and source through the private accessors in the header.
 */
#include "media/audio_clip_player.h"

#include <utility>

namespace stunt {

const ClassBindings* AudioClipPlayer::GetBindings() const {
  // Built once, on the first call, and shared by all players of this class. The lambda gives
  // BindPlaylist a named object to fill before the rest is added.
  static const ClassBindings bindings = [] {
    ClassBindings b("AudioClipPlayer");
    BindPlaylist(b);
    b.Field("pitch", &AudioClipPlayer::pitch);
    b.Field("source", &AudioClipPlayer::source)
        .Field("skipBackward", &AudioClipPlayer::skipBackward)
        .Field("fastBackward", &AudioClipPlayer::fastBackward)
        .Field("pause", &AudioClipPlayer::pause)
        .Field("fastForward", &AudioClipPlayer::fastForward)
        .Field("skipForward", &AudioClipPlayer::skipForward)
        .Field("repeat", &AudioClipPlayer::repeat)
        .Field("preventRepeating", &AudioClipPlayer::preventRepeating)
        .Field("audioClips", &AudioClipPlayer::audioClips)
        .Field("useFadeIn", &AudioClipPlayer::useFadeIn)
        .Field("fadeIn", &AudioClipPlayer::fadeIn)
        .Field("useFadeOut", &AudioClipPlayer::useFadeOut)
        .Field("fadeOut", &AudioClipPlayer::fadeOut)
        .Field("useSwitchTime", &AudioClipPlayer::useSwitchTime)
        .Field("switchTime", &AudioClipPlayer::switchTime)
        .Field("switchClip", &AudioClipPlayer::switchClip)
        .Field("onFinish", &AudioClipPlayer::onFinish)
        .Field("preventRepeatingIndex", &AudioClipPlayer::preventRepeatingIndex)
        .Field("clipLength", &AudioClipPlayer::clipLength)
        .Field("canPlay", &AudioClipPlayer::canPlay)
        .Field("_isFinished", &AudioClipPlayer::_isFinished)
        .Field("switchCounter", &AudioClipPlayer::switchCounter);
    // SetPitch is bound for an int and for text, and both end in the same setter. The casts are
    // unchecked, so these operations must run on an AudioClipPlayer.
    b.OpIntFn("SetPitch", [](Component& c, int v) {
       static_cast<AudioClipPlayer&>(c).SetPitch(static_cast<float>(v));
     }).OpText("SetPitch", [](Component& c, const std::string& s) {
      static_cast<AudioClipPlayer&>(c).SetPitch(TextArgs(s).Float(0, 1.0f));
    });
    // Run without an argument, these three clear their value. The list type is spelled out because
    // SetAudioClips has two overloads.
    b.OpFn("SetSource", [](Component& c) { static_cast<AudioClipPlayer&>(c).SetSource(nullptr); })
        .OpFn("SetAudioClips",
              [](Component& c) { static_cast<AudioClipPlayer&>(c).SetAudioClips(AudioClipPlayer::ClipList{}); })
        .OpFn("SetSwitchClip", [](Component& c) { static_cast<AudioClipPlayer&>(c).SetSwitchClip(nullptr); });
    return b;
  }();
  return &bindings;
}

void AudioClipPlayer::SetSource(AudioSource* value) {
  if (source.Get() != value) source = value;
}

void AudioClipPlayer::SetAudioClips(const ClipList& value) {
  // Compares the clip pointers in order, not the sound behind them, so passing the same list again
  // costs no copy.
  if (audioClips != value) audioClips = value;
}

void AudioClipPlayer::SetAudioClips(std::span<const std::shared_ptr<const AudioClip>> value) {
  SetAudioClips(ClipList(value.begin(), value.end()));
}

void AudioClipPlayer::SetPitch(float value) {
  // A value that CheckNumber refuses leaves the old pitch in place.
  if (CheckNumber(value, "pitch") && pitch != value) pitch = value;
}

void AudioClipPlayer::SetSwitchClip(std::shared_ptr<const AudioClip> value) {
  // The parameter is the setter's own copy, so it can be moved into the field without another
  // reference count change.
  if (switchClip != value) switchClip = std::move(value);
}

}  // namespace stunt
