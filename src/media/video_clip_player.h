#pragma once

#include <memory>
#include <span>
#include <vector>

#include "media/playlist_player.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/video_clip.h"
#include "platform/audio/video_player.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

// Plays a playlist of video clips through one video player, the way
// AudioClipPlayer plays audio clips. The video's sound is routed to `_source`,
// on which volume, fades and rate act; without it the picture plays alone.
class VideoClipPlayer : public PlaylistPlayer<VideoClipPlayer, VideoPlayer> {
 public:
  using ClipList = std::vector<std::shared_ptr<const VideoClip>>;

  const ClassBindings* GetBindings() const override;

  void SetSource(VideoPlayer* value);
  void SetSource(AudioSource* value);  // the sound output
  void SetVideoClips(const ClipList& value);
  void SetVideoClips(std::span<const std::shared_ptr<const VideoClip>> value);
  void SetSpeed(float value);
  void SetSwitchClip(std::shared_ptr<const VideoClip> value);

  Ref<VideoPlayer> source;
  Ref<AudioSource> _source;  // carries the video's sound
  bool skipBackward = false;
  bool fastBackward = false;  // FastBackward only warns; scene data may still set this
  bool pause = false;
  bool fastForward = false;
  bool skipForward = false;
  bool repeat = true;
  bool preventRepeating = true;
  Type type = Type::Manual;
  ClipList videoClips;  // entries may be absent
  float volume = 1.0f;  // kept within [0, 1]
  float speed = 1.0f;   // kept within [-10, 10]
  bool useFadeIn = false;
  float fadeIn = 0.01f;  // fraction of the entry's length, kept within [0, 0.25]
  bool useFadeOut = false;
  float fadeOut = 0.99f;  // where the fade-out starts, kept within [0.75, 1]
  bool useSwitchTime = false;
  float switchTime = 0.4f;  // seconds of game time, kept at 0.1 or more
  std::shared_ptr<const VideoClip> switchClip;
  EventList onFinish;    // the end of the list was reached without repeat
  EventList isFinished;  // each further finish step while the player stays at the end
  int index = -1;
  int preventRepeatingIndex = -1;
  float sourceTime = 0.0f;
  float clipLength = 1.0f;
  bool canPlay = true;
  bool isPaused = false;
  bool isSwitching = false;
  bool _isFinished = false;
  float switchCounter = 0.0f;

 private:
  friend class PlaylistPlayer<VideoClipPlayer, VideoPlayer>;
  static constexpr bool kOutputPerEntry = false;
  static constexpr bool kFastBackwardAvailable = false;
  static constexpr bool kRoutesSound = true;

  const ClipList& Entries() const { return videoClips; }
  float& Rate() { return speed; }
  float Rate() const { return speed; }
  AudioSource* SoundOutput() const { return _source.Get(); }
  // Keeps the sound of track 0 on `_source` while the video sends it to an
  // audio source, and takes it off while it does not.
  void RouteSound();
  void RouteSoundToSource();
};

}  // namespace stunt
