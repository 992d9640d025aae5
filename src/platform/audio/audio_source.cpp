/*
 * Keeps a playback state made of a position and two flags, playing and paused, and moves it with
 * game time. Play enters the source in AudioSystem's list, and the system then calls Advance on it
 * until it stops. Paused is set only while playing and Stop clears both, so a paused source still
 * counts as started and stays in the list.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* AudioSource::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("AudioSource")
          .Op("Play", &AudioSource::Play)
          .Op("Stop", &AudioSource::Stop)
          .Op("Pause", &AudioSource::Pause)
          .Op("UnPause", &AudioSource::UnPause)
          .FieldGetter("isPlaying", [](Component& c) { return FieldValue(static_cast<AudioSource&>(c).isPlaying()); })
          .FieldGetter("volume", [](Component& c) { return FieldValue(static_cast<AudioSource&>(c).volume()); })
          .FieldGetter("time", [](Component& c) { return FieldValue(static_cast<AudioSource&>(c).time()); })
          .FieldGetter("effectiveVolume",
                       [](Component& c) { return FieldValue(static_cast<AudioSource&>(c).EffectiveVolume()); })
          .FieldGetter("clip",
                       [](Component& c) {
                         const auto& clip = static_cast<AudioSource&>(c).clip();
                         return FieldValue(clip ? clip->name : std::string("none"));
                       })
          .Field("pitch", &AudioSource::pitch)
          .Field("loop", &AudioSource::loop)
          .Field("mute", &AudioSource::mute);
  return &bindings;
}

void AudioSource::Awake() {
  // Created here rather than on first Play, so the system never joins the
  // engine while the engine walks its systems at step 9.
  system_ = &engine().GetSystem<AudioSystem>();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  // Rewinds too, so a position from the old clip can't lie past the end of the new one.
  Stop();
}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) {
    Log::Error("AudioSource on '" + gameObject()->name() + "': volume is not a number; kept");
    return;
  }
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetTime(double seconds) {
  if (std::isnan(seconds)) {
    Log::Error("AudioSource on '" + gameObject()->name() + "': time is not a number; kept");
    return;
  }
  time_ = std::clamp(seconds, 0.0, ClipLength());
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  // A paused source is still in the system's list, so clearing the flag is enough and the position
  // is kept.
  if (playing_ && paused_) {
    paused_ = false;
    return;
  }
  if (playing_) Rewind();
  // A backward start at 0 would stop on its first step, so it begins at the end; a position above
  // 0 is kept.
  if (pitch < 0.0f && time_ <= 0.0) time_ = ClipLength();
  playing_ = true;
  if (!system_) system_ = &engine().GetSystem<AudioSystem>();
  // Needed on every start, because the system drops stopped sources; tracking one twice adds no
  // second entry.
  system_->Track(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Error("AudioSource on '" + gameObject()->name() + "': PlayOneShot without a clip");
    return;
  }
  if (!enabled() || !gameObject()->activeInHierarchy()) {
    Log::Error("AudioSource on '" + gameObject()->name() + "': PlayOneShot while disabled or inactive");
    return;
  }
  ++oneShotCount_;
  lastOneShot_ = {clip->name, volumeScale};
}

float AudioSource::EffectiveVolume() const {
  if (mute) return 0.0f;
  return volume_ * AudioListener::MasterVolume();
}

bool AudioSource::CanPlay(const char* operation) const {
  const char* problem = nullptr;
  if (!clip_) problem = "without a clip";
  // Overwrites the missing-clip problem, so a disabled source without a clip is logged as
  // disabled.
  if (!enabled() || !gameObject()->activeInHierarchy()) problem = "while disabled or inactive";
  if (!problem) return true;
  Log::Error("AudioSource on '" + gameObject()->name() + "': " + operation + " " + problem);
  return false;
}

double AudioSource::ClipLength() const { return clip_ ? std::max(clip_->length, 0.0) : 0.0; }

void AudioSource::Rewind() { time_ = pitch < 0.0f ? ClipLength() : 0.0; }

void AudioSource::Advance(double gameDt) {
  if (!playing_ || paused_) return;
  // The playing state is left alone here, so isPlaying stays true and playback goes on once the
  // switch clears.
  if (AudioListener::pause && !ignoreListenerPause) return;
  const double step = gameDt * static_cast<double>(pitch);
  if (step == 0.0) return;
  const double length = ClipLength();
  time_ += step;
  if (time_ > 0.0 && time_ < length) return;
  // A clip of zero length stops even when looping, as fmod by 0 would make the position NaN.
  if (!loop || length <= 0.0) {
    Stop();
    return;
  }
  // fmod keeps the sign, so a backward wrap needs the length added: in a 10 s clip, 9.5 plus 1
  // gives 10.5 and wraps to 0.5, while 0.5 minus 1 gives -0.5 and wraps to 9.5.
  time_ = std::fmod(time_, length);
  if (time_ < 0.0) time_ += length;
}

}  // namespace stunt
