#pragma once

#include <memory>
#include <vector>

#include "platform/audio/video_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;
class AudioSystem;

// Where a video's sound goes.
enum class VideoAudioOutputMode { None, AudioSource, Direct };

// Plays one video clip. The position runs on game time times playbackSpeed (a
// negative speed runs backward from the end); reaching the end (or 0 going
// backward) raises loopPointReached and stops, or wraps around when looping.
// The sound routing is recorded for the media players; the target source is
// not driven from here.
class VideoPlayer : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<const VideoClip>& clip() const { return clip_; }
  // A different clip stops playback and rewinds; the same clip changes nothing.
  void SetClip(std::shared_ptr<const VideoClip> clip);

  double time() const { return time_; }
  void SetTime(double seconds);  // clamped to the clip

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }

  // Starts from the current position, or resumes when paused; a playing video goes on.
  void Play();
  void Stop();  // and rewinds
  void Pause();

  // Only track 0 carries sound; other tracks are refused with an error line.
  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const;
  void EnableAudioTrack(int track, bool enabled);
  bool IsAudioTrackEnabled(int track) const;

  // Raised each time playback reaches the end (after the stop or the wrap).
  EventList loopPointReached;

  float playbackSpeed = 1.0f;
  bool isLooping = false;
  bool playOnAwake = true;  // plays each time it becomes active and enabled
  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
  int controlledAudioTrackCount = 1;

 private:
  friend class AudioSystem;
  void Advance(double gameDt);
  bool CheckTrack(int track, const char* operation) const;
  double ClipLength() const;

  std::shared_ptr<const VideoClip> clip_;
  AudioSystem* system_ = nullptr;
  Ref<AudioSource> targetAudioSource_;
  std::vector<bool> trackEnabled_;
  double time_ = 0.0;
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace stunt
