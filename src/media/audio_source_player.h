#pragma once

#include <span>
#include <vector>

#include "media/playlist_player.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"

namespace stunt {

// Plays a playlist of audio sources, each with its own clip, with the same
// transport, order, fades and gap as AudioClipPlayer; the gap sound is a
// separate source. In Manual order each entry is followed by the next.
class AudioSourcePlayer : public PlaylistPlayer<AudioSourcePlayer, AudioSource> {
 public:
  using SourceList = std::vector<Ref<AudioSource>>;

  const ClassBindings* GetBindings() const override;

  void SetAudioSources(const SourceList& value);
  void SetAudioSources(std::span<AudioSource* const> value);
  void SetPitch(float value);
  void SetSwitchSource(AudioSource* value);

  bool skipBackward = false;
  bool fastBackward = false;
  bool pause = false;
  bool fastForward = false;
  bool skipForward = false;
  bool repeat = true;
  bool preventRepeating = true;
  Type type = Type::Manual;
  SourceList audioSources;  // entries may be absent
  float volume = 1.0f;      // kept within [0, 1]
  float pitch = 1.0f;       // kept within [-10, 10]
  bool useFadeIn = false;
  float fadeIn = 0.01f;  // fraction of the entry's length, kept within [0, 0.25]
  bool useFadeOut = false;
  float fadeOut = 0.99f;  // where the fade-out starts, kept within [0.75, 1]
  bool useSwitchTime = false;
  float switchTime = 0.4f;  // seconds of game time, kept at 0.1 or more
  Ref<AudioSource> switchSource;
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
  friend class PlaylistPlayer<AudioSourcePlayer, AudioSource>;
  static constexpr bool kOutputPerEntry = true;
  static constexpr bool kFastBackwardAvailable = true;
  static constexpr bool kRoutesSound = false;

  const SourceList& Entries() const { return audioSources; }
  float& Rate() { return pitch; }
  float Rate() const { return pitch; }
  // The current source carries its own sound.
  AudioSource* SoundOutput() const;
};

}  // namespace stunt
