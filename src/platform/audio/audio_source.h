#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace stunt {

class AudioSystem;

// Plays one clip at a time. The position runs on game time times the pitch
// (a negative pitch plays backward from the end); at the end, or at 0 going
// backward, playback stops unless it loops, when it wraps around.
class AudioSource : public Component {
 public:
  struct OneShot {
    std::string clipName;
    float volumeScale = 1.0f;
  };

  const ClassBindings* GetBindings() const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A different clip stops playback and rewinds; the same clip changes nothing.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1

  // Position in seconds; a set position is clamped to the clip, and a stopped
  // source starts from it on the next Play.
  double time() const { return time_; }
  void SetTime(double seconds);

  // False while paused.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }

  // Starts from the current position when stopped, resumes when paused, and
  // starts again from the beginning when already playing.
  void Play();
  void Stop();  // and rewinds
  void Pause();
  void UnPause();

  // A sound laid over the clip; only recorded (count and last one).
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
  int OneShotCount() const { return oneShotCount_; }
  const OneShot& LastOneShot() const { return lastOneShot_; }

  // What reaches the speaker: volume times the master volume, 0 when muted.
  float EffectiveVolume() const;

  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays each time it becomes active and enabled
  bool ignoreListenerPause = false;

 private:
  friend class AudioSystem;
  void Advance(double gameDt);
  bool CanPlay(const char* operation) const;
  double ClipLength() const;
  void Rewind();

  std::shared_ptr<const AudioClip> clip_;
  AudioSystem* system_ = nullptr;
  float volume_ = 1.0f;
  double time_ = 0.0;
  bool playing_ = false;
  bool paused_ = false;
  int oneShotCount_ = 0;
  OneShot lastOneShot_;
};

}  // namespace stunt
