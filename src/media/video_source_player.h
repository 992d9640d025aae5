#pragma once

#include <span>
#include <vector>

#include "media/playlist_player.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/video_player.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

// Plays a playlist of video players, each with its own clip, the way
// AudioSourcePlayer plays audio sources. Volume, fades and rate act on the
// sound output of the current video (see audioSource()).
class VideoSourcePlayer : public PlaylistPlayer<VideoSourcePlayer, VideoPlayer> {
 public:
  using SourceList = std::vector<Ref<VideoPlayer>>;

  const ClassBindings* GetBindings() const override;

  void SetVideoSources(const SourceList& value);
  void SetVideoSources(std::span<VideoPlayer* const> value);
  void SetSpeed(float value);
  void SetSwitchSource(VideoPlayer* value);

  // The current video's track-0 audio source, while that video is usable,
  // holds a clip and sends its sound to an audio source; otherwise null.
  AudioSource* audioSource() const;

  bool skipBackward = false;
  bool fastBackward = false;  // FastBackward only warns; scene data may still set this
  bool pause = false;
  bool fastForward = false;
  bool skipForward = false;
  bool repeat = true;
  bool preventRepeating = true;
  Type type = Type::Manual;
  SourceList videoSources;  // entries may be absent
  float volume = 1.0f;      // kept within [0, 1]
  float speed = 1.0f;       // kept within [-10, 10]
  bool useFadeIn = false;
  float fadeIn = 0.01f;  // fraction of the entry's length, kept within [0, 0.25]
  bool useFadeOut = false;
  float fadeOut = 0.99f;  // where the fade-out starts, kept within [0.75, 1]
  bool useSwitchTime = false;
  float switchTime = 0.4f;  // seconds of game time, kept at 0.1 or more
  Ref<VideoPlayer> switchSource;
  EventList onFinish;    // the end of the list was reached without repeat
  EventList isFinished;  // each further finish step while the player stays finished
  int index = -1;
  int preventRepeatingIndex = -1;
  float sourceTime = 0.0f;
  float clipLength = 1.0f;
  bool canPlay = true;
  bool isPaused = false;
  bool isSwitching = false;
  bool _isFinished = false;
  float switchCounter = 0.0f;
  bool canGo = true;  // a Manual advance may move on to the next entry

 private:
  friend class PlaylistPlayer<VideoSourcePlayer, VideoPlayer>;
  static constexpr bool kOutputPerEntry = true;
  static constexpr bool kFastBackwardAvailable = false;
  static constexpr bool kRoutesSound = false;

  const SourceList& Entries() const { return videoSources; }
  float& Rate() { return speed; }
  float Rate() const { return speed; }
  AudioSource* SoundOutput() const { return audioSource(); }
};

}  // namespace stunt
