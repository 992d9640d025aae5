#pragma once

#include <memory>
#include <span>
#include <vector>

#include "media/playlist_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

// Plays a playlist of audio clips through one audio source, with transport
// requests, ordered or random order, fades and an optional gap clip between
// entries. The gameplay scene's music (the object tagged "media") is one.
class AudioClipPlayer : public PlaylistPlayer<AudioClipPlayer, AudioSource> {
 public:
  using ClipList = std::vector<std::shared_ptr<const AudioClip>>;

  const ClassBindings* GetBindings() const override;

  void SetSource(AudioSource* value);
  void SetAudioClips(const ClipList& value);
  void SetAudioClips(std::span<const std::shared_ptr<const AudioClip>> value);
  void SetPitch(float value);
  void SetSwitchClip(std::shared_ptr<const AudioClip> value);

  Ref<AudioSource> source;
  bool skipBackward = false;
  bool fastBackward = false;
  bool pause = false;
  bool fastForward = false;
  bool skipForward = false;
  bool repeat = true;
  bool preventRepeating = true;
  Type type = Type::Manual;
  ClipList audioClips;  // entries may be absent
  float volume = 1.0f;  // kept within [0, 1]
  float pitch = 1.0f;   // kept within [-10, 10]
  bool useFadeIn = false;
  float fadeIn = 0.01f;  // fraction of the entry's length, kept within [0, 0.25]
  bool useFadeOut = false;
  float fadeOut = 0.99f;  // where the fade-out starts, kept within [0.75, 1]
  bool useSwitchTime = false;
  float switchTime = 0.4f;  // seconds of game time, kept at 0.1 or more
  std::shared_ptr<const AudioClip> switchClip;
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
  friend class PlaylistPlayer<AudioClipPlayer, AudioSource>;
  static constexpr bool kOutputPerEntry = false;
  static constexpr bool kFastBackwardAvailable = true;
  static constexpr bool kRoutesSound = false;

  const ClipList& Entries() const { return audioClips; }
  float& Rate() { return pitch; }
  float Rate() const { return pitch; }
  AudioSource* SoundOutput() const { return source.Get(); }
};

}  // namespace stunt
