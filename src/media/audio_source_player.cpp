/*
 * Gives a playlist of audio sources its named bindings, its change-filtering setters and its
 * choice of sound output. The bindings start from the BindPlaylist set and add the source list,
 * the gap source and canGo. A setter replaces a setting only if it differs and does not touch the
 * index or play state, so a new list is met by whatever position the player already had.
 * SoundOutput hands the choice of source to the base.
 */
#include "media/audio_source_player.h"

namespace stunt {

const ClassBindings* AudioSourcePlayer::GetBindings() const {
  // The static local is filled on the first call and then serves every instance, so nothing
  // specific to one player may be captured here.
  static const ClassBindings bindings = [] {
    ClassBindings b("AudioSourcePlayer");
    BindPlaylist(b);
    b.Field("pitch", &AudioSourcePlayer::pitch).Field("canGo", &AudioSourcePlayer::canGo);
    b.Field("skipBackward", &AudioSourcePlayer::skipBackward)
        .Field("fastBackward", &AudioSourcePlayer::fastBackward)
        .Field("pause", &AudioSourcePlayer::pause)
        .Field("fastForward", &AudioSourcePlayer::fastForward)
        .Field("skipForward", &AudioSourcePlayer::skipForward)
        .Field("repeat", &AudioSourcePlayer::repeat)
        .Field("preventRepeating", &AudioSourcePlayer::preventRepeating)
        .Field("useFadeIn", &AudioSourcePlayer::useFadeIn)
        .Field("fadeIn", &AudioSourcePlayer::fadeIn)
        .Field("useFadeOut", &AudioSourcePlayer::useFadeOut)
        .Field("fadeOut", &AudioSourcePlayer::fadeOut)
        .Field("useSwitchTime", &AudioSourcePlayer::useSwitchTime)
        .Field("switchTime", &AudioSourcePlayer::switchTime)
        .Field("onFinish", &AudioSourcePlayer::onFinish)
        .Field("preventRepeatingIndex", &AudioSourcePlayer::preventRepeatingIndex)
        .Field("clipLength", &AudioSourcePlayer::clipLength)
        .Field("canPlay", &AudioSourcePlayer::canPlay)
        .Field("_isFinished", &AudioSourcePlayer::_isFinished)
        .Field("switchCounter", &AudioSourcePlayer::switchCounter)
        .Field("audioSources", &AudioSourcePlayer::audioSources)
        .Field("switchSource", &AudioSourcePlayer::switchSource);
    // Both forms convert to float and go through SetPitch, so a pitch set by name gets the same
    // check as one set from code.
    b.OpIntFn("SetPitch", [](Component& c, int v) {
       static_cast<AudioSourcePlayer&>(c).SetPitch(static_cast<float>(v));
     }).OpText("SetPitch", [](Component& c, const std::string& s) {
      static_cast<AudioSourcePlayer&>(c).SetPitch(TextArgs(s).Float(0, 1.0f));
    });
    // These two take no argument and so can only clear: a null gap source and an empty list.
    b.OpFn("SetSwitchSource", [](Component& c) {
       static_cast<AudioSourcePlayer&>(c).SetSwitchSource(nullptr);
     }).OpFn("SetAudioSources", [](Component& c) {
      static_cast<AudioSourcePlayer&>(c).SetAudioSources(AudioSourcePlayer::SourceList{});
    });
    return b;
  }();
  return &bindings;
}

void AudioSourcePlayer::SetAudioSources(const SourceList& value) {
  // Equality covers length, order and each Ref, so the same sources in another order count as a
  // new list.
  if (audioSources != value) audioSources = value;
}

void AudioSourcePlayer::SetAudioSources(std::span<AudioSource* const> value) {
  // Builds a Ref from each raw pointer first, so that the other overload can compare like with
  // like.
  SetAudioSources(SourceList(value.begin(), value.end()));
}

void AudioSourcePlayer::SetPitch(float value) {
  // CheckNumber comes first, so a refused value is never compared or stored.
  if (CheckNumber(value, "pitch") && pitch != value) pitch = value;
}

void AudioSourcePlayer::SetSwitchSource(AudioSource* value) {
  if (switchSource.Get() != value) switchSource = value;
}

// AudioClipPlayer returns its one fixed source, but here the output belongs to the current entry,
// so a pointer obtained earlier may be out of date once the player advances.
AudioSource* AudioSourcePlayer::SoundOutput() const { return CurrentOutputWithClip(); }

}  // namespace stunt
