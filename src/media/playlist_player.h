#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/audio/video_player.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

// The frame logic the media players share: transport requests worked off once
// per frame, ordered or random order, skips, wrap-around or finish, fades and
// the gap sound between entries. Every operation only changes fields; the
// effect follows on the next frame, so any of them can be wired to a button.
//
// `Player` is the concrete player and `Output` the output it drives
// (AudioSource or VideoPlayer). The player declares all of its fields itself,
// so each player lists them in its own order, and tells these steps how it
// differs:
//   kOutputPerEntry         false: one `source` plays a list of clips;
//                           true: a list of outputs, each with its own clip
//   kFastBackwardAvailable  false: FastBackward only warns (video outputs)
//   kRoutesSound            the player routes the video's sound to `_source`
//   Entries(), Rate(), SoundOutput() (the audio source that volume, fades and
//   pitch act on), and RouteSound() / RouteSoundToSource() when routing.
// The steps are defined below the class: each player instantiates only the
// steps of its own kind.
template <class Player, class Output>
class PlaylistPlayer : public Component {
 public:
  enum class Type { Manual = 0, Random = 1 };

  void Update() override;

  void Play();
  void Pause();
  void SkipBackward();
  void SkipForward();
  void FastBackward();
  void FastForward();
  // The current index restarts its entry (after the gap, if one is configured).
  void SetIndex(int value);
  void Repeat(bool value);
  void PreventRepeating(bool value);
  void SetType(Type value);
  void SetType(int value);  // 0 Manual, 1 Random
  void UseFadeIn(bool value);
  void UseFadeOut(bool value);
  void UseSwitchTime(bool value);
  // Values are brought into range on the next frame.
  void SetVolume(float value);
  void SetFadeIn(float value);
  void SetFadeOut(float value);
  void SetSwitchTime(float value);
  void SetOnFinish(EventList value);
  void SetIsFinished(EventList value);

  // The entry, or the gap sound, is playing.
  bool IsPlaying() const;

 protected:
  // The operations and fields every player binds by name.
  static void BindPlaylist(ClassBindings& bindings);
  // False (with an error line naming the player) for a value that is not a number.
  bool CheckNumber(float value, const char* setting) const;
  // The entry's output while the index is inside the list: null otherwise,
  // and for players that feed clips to one output.
  Output* CurrentOutput() const;
  // The same, only while that output is usable and holds a clip.
  Output* CurrentOutputWithClip() const;

 private:
  Player& Self() { return static_cast<Player&>(*this); }
  const Player& Self() const { return static_cast<const Player&>(*this); }

  void ClipListFrame();
  void OutputListFrame();

  // Steps both kinds of player share.
  void KeepSettingsInRange();
  void ApplyFade();
  float FadeVolume() const;
  void ApplyRate(Output& output);
  void Advance();
  void AdvanceManual();
  void AdvanceRandom();
  void SkipBackwardStep();
  void SkipForwardStep();
  void EndGapOutsideList();
  void WrapOrFinish();
  void FinishAtEnd();
  void FinishStep();
  void QueueGap();
  bool HeldAgainstRepeat() const;

  // Steps of a player that feeds clips to one output.
  void TrackClipEntry();
  void HandleClipOutput(Output& output);
  void RunClipGap(Output& output);
  bool ClipEntryBusy(const Output& output) const;
  void StartClipEntry(Output& output);

  // Steps of a player whose entries are outputs.
  void TrackCurrentOutput();
  void HandleCurrentOutput();
  void RunOutputGap();
  void RestartAfterFinishedGap();
  bool OutputListBusy() const;
  void StartCurrentOutput();

  int Count() const;
  bool Inside(int index) const;
  bool EntryPresent(int index) const;
  bool GapConfigured() const;
  bool SkipRequested() const;
  void ClearSkipRequests();
  void ClearFastRequests();
  int Draw();
  bool IsRepeatOfLast(int index) const;
  void ClearArrivedRequest(bool& request);
  void StartAtNormalRate(Output& output);
  float FrameStep() const;

  // On an active object and enabled.
  static bool Usable(const Component& output) { return output.enabled() && output.gameObject()->activeInHierarchy(); }
  static void SetPlaybackRate(AudioSource& output, float rate) { output.pitch = rate; }
  static void SetPlaybackRate(VideoPlayer& output, float rate) { output.playbackSpeed = rate; }
  static void SetLooping(AudioSource& output, bool on) { output.loop = on; }
  static void SetLooping(VideoPlayer& output, bool on) { output.isLooping = on; }
};

// --- Operations ---------------------------------------------------------------

template <class P, class O>
void PlaylistPlayer<P, O>::Play() {
  Self().pause = false;
}

template <class P, class O>
void PlaylistPlayer<P, O>::Pause() {
  Self().pause = true;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SkipBackward() {
  Self().skipBackward = true;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SkipForward() {
  Self().skipForward = true;
}

template <class P, class O>
void PlaylistPlayer<P, O>::FastBackward() {
  if constexpr (P::kFastBackwardAvailable) {
    Self().fastBackward = true;
  } else {
    Log::Warning(std::string(TypeName()) + " on '" + gameObject()->name() +
                 "': fast backward is not available on this version of the engine");
  }
}

template <class P, class O>
void PlaylistPlayer<P, O>::FastForward() {
  Self().fastForward = true;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetIndex(int value) {
  P& p = Self();
  if constexpr (P::kOutputPerEntry) {
    if (O* current = CurrentOutputWithClip(); current && current->isPlaying()) current->Stop();
    // Without this the advance would move past the chosen entry (or, for the
    // current one, on to the next instead of restarting it).
    if (p.type == Type::Manual) p.canGo = false;
  }
  if (value != p.index) {
    p.index = value;
    return;
  }
  if constexpr (!P::kOutputPerEntry) {
    if (O* output = p.source.Get(); output && output->isPlaying()) output->Stop();
  }
  if (GapConfigured()) p.isSwitching = true;
  p.preventRepeatingIndex = -1;
}

template <class P, class O>
void PlaylistPlayer<P, O>::Repeat(bool value) {
  Self().repeat = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::PreventRepeating(bool value) {
  Self().preventRepeating = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetType(Type value) {
  Self().type = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetType(int value) {
  if (value != static_cast<int>(Type::Manual) && value != static_cast<int>(Type::Random)) {
    Log::Error(std::string(TypeName()) + " on '" + gameObject()->name() + "': SetType " + std::to_string(value) +
               " is not an order (0 Manual, 1 Random); kept");
    return;
  }
  SetType(static_cast<Type>(value));
}

template <class P, class O>
void PlaylistPlayer<P, O>::UseFadeIn(bool value) {
  Self().useFadeIn = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::UseFadeOut(bool value) {
  Self().useFadeOut = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::UseSwitchTime(bool value) {
  Self().useSwitchTime = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetVolume(float value) {
  if (CheckNumber(value, "volume")) Self().volume = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetFadeIn(float value) {
  if (CheckNumber(value, "fadeIn")) Self().fadeIn = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetFadeOut(float value) {
  if (CheckNumber(value, "fadeOut")) Self().fadeOut = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetSwitchTime(float value) {
  if (CheckNumber(value, "switchTime")) Self().switchTime = value;
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetOnFinish(EventList value) {
  Self().onFinish = std::move(value);
}

template <class P, class O>
void PlaylistPlayer<P, O>::SetIsFinished(EventList value) {
  Self().isFinished = std::move(value);
}

template <class P, class O>
bool PlaylistPlayer<P, O>::IsPlaying() const {
  const P& p = Self();
  if constexpr (P::kOutputPerEntry) {
    if (const O* current = CurrentOutput(); current && current->isPlaying()) return true;
    const O* gap = p.switchSource.Get();
    return gap && GapConfigured() && gap->isPlaying();
  } else {
    const O* output = p.source.Get();
    return output && output->isPlaying();
  }
}

template <class P, class O>
void PlaylistPlayer<P, O>::BindPlaylist(ClassBindings& bindings) {
  using Base = PlaylistPlayer<P, O>;
  // Flag setters take 0/1 or "true"/"false"; number setters a text such as "0.5";
  // the event setters with no argument set an empty list.
  for (auto [name, setter] :
       {std::pair{"Repeat", &Base::Repeat}, std::pair{"PreventRepeating", &Base::PreventRepeating},
        std::pair{"UseFadeIn", &Base::UseFadeIn}, std::pair{"UseFadeOut", &Base::UseFadeOut},
        std::pair{"UseSwitchTime", &Base::UseSwitchTime}}) {
    const auto set = setter;
    bindings.OpIntFn(name, [set](Component& c, int v) { (static_cast<Base&>(c).*set)(v != 0); })
        .OpText(name,
                [set](Component& c, const std::string& s) { (static_cast<Base&>(c).*set)(TextArgs(s).Bool(0, true)); });
  }
  for (auto [name, setter] :
       {std::pair{"SetVolume", &Base::SetVolume}, std::pair{"SetFadeIn", &Base::SetFadeIn},
        std::pair{"SetFadeOut", &Base::SetFadeOut}, std::pair{"SetSwitchTime", &Base::SetSwitchTime}}) {
    const auto set = setter;  // a lambda captures a variable, not a structured binding
    bindings.OpIntFn(name, [set](Component& c, int v) { (static_cast<Base&>(c).*set)(static_cast<float>(v)); })
        .OpText(name, [set](Component& c, const std::string& s) {
          (static_cast<Base&>(c).*set)(TextArgs(s).Float(0, 0.0f));
        });
  }
  bindings.OpFn("SetOnFinish", [](Component& c) { static_cast<Base&>(c).SetOnFinish(EventList{}); })
      .OpFn("SetIsFinished", [](Component& c) { static_cast<Base&>(c).SetIsFinished(EventList{}); });
  bindings.Op("Play", &Base::Play)
      .Op("Pause", &Base::Pause)
      .Op("SkipBackward", &Base::SkipBackward)
      .Op("SkipForward", &Base::SkipForward)
      .Op("FastBackward", &Base::FastBackward)
      .Op("FastForward", &Base::FastForward)
      .Op("SetIndex", &Base::SetIndex)
      .Op("SetType", static_cast<void (Base::*)(int)>(&Base::SetType))
      .Field("index", &P::index)
      .Field("type", &P::type)
      .FieldGetter("isPlaying", [](Component& c) { return FieldValue(static_cast<P&>(c).IsPlaying()); })
      .Field("isPaused", &P::isPaused)
      .Field("isSwitching", &P::isSwitching)
      // The flag behind the isFinished event: the end was reached.
      .FieldGetter("isFinished", [](Component& c) { return FieldValue(static_cast<P&>(c)._isFinished); })
      .Field("sourceTime", &P::sourceTime)
      .Field("volume", &P::volume);
}

template <class P, class O>
bool PlaylistPlayer<P, O>::CheckNumber(float value, const char* setting) const {
  if (!std::isnan(value)) return true;
  Log::Error(std::string(TypeName()) + " on '" + gameObject()->name() + "': " + setting + " is not a number; kept");
  return false;
}

// --- The frame ------------------------------------------------------------------

template <class P, class O>
void PlaylistPlayer<P, O>::Update() {
  if constexpr (P::kOutputPerEntry) {
    OutputListFrame();
  } else {
    ClipListFrame();
  }
}

template <class P, class O>
void PlaylistPlayer<P, O>::ClipListFrame() {
  P& p = Self();
  KeepSettingsInRange();
  TrackClipEntry();
  O* output = p.source.Get();
  if (!output || !Usable(*output)) return;
  HandleClipOutput(*output);
  if (p.isPaused || p.pause) return;
  RunClipGap(*output);
  if (Count() == 0) return;
  if (ClipEntryBusy(*output)) return;
  if (output->isPlaying() && !p.isSwitching) output->Stop();
  Advance();
  EndGapOutsideList();
  WrapOrFinish();
  QueueGap();
  if (!EntryPresent(p.index) || !p.canPlay) return;
  if (HeldAgainstRepeat()) return;
  StartClipEntry(*output);
}

template <class P, class O>
void PlaylistPlayer<P, O>::OutputListFrame() {
  P& p = Self();
  KeepSettingsInRange();
  TrackCurrentOutput();
  HandleCurrentOutput();
  if (p.isPaused || p.pause) return;
  RunOutputGap();
  RestartAfterFinishedGap();
  if (Count() == 0) return;
  if (OutputListBusy()) return;
  if (O* current = CurrentOutput(); current && Usable(*current) && current->isPlaying() && !p.isSwitching) {
    current->Stop();
  }
  Advance();
  EndGapOutsideList();
  WrapOrFinish();
  QueueGap();
  const O* next = CurrentOutput();
  if (!next || !Usable(*next) || !p.canPlay) return;
  if (HeldAgainstRepeat()) return;
  StartCurrentOutput();
}

// --- Steps both kinds share -------------------------------------------------------

template <class P, class O>
void PlaylistPlayer<P, O>::KeepSettingsInRange() {
  P& p = Self();
  p.volume = std::clamp(p.volume, 0.0f, 1.0f);
  p.Rate() = std::clamp(p.Rate(), -10.0f, 10.0f);
  p.fadeIn = std::clamp(p.fadeIn, 0.0f, 0.25f);
  p.fadeOut = std::clamp(p.fadeOut, 0.75f, 1.0f);
  p.switchTime = std::max(p.switchTime, 0.1f);
  // A skip resumes playback.
  if (p.pause && SkipRequested()) p.pause = false;
}

template <class P, class O>
void PlaylistPlayer<P, O>::ApplyFade() {
  AudioSource* sound = Self().SoundOutput();
  if (!sound) return;
  const float target = FadeVolume();
  if (sound->volume() != target) sound->SetVolume(target);
}

template <class P, class O>
float PlaylistPlayer<P, O>::FadeVolume() const {
  const P& p = Self();
  const float full = p.volume;
  if (p.isSwitching) return full;
  const float t = p.sourceTime;
  const float length = p.clipLength;
  const float fadeInEnd = length * p.fadeIn;
  const float fadeOutStart = length * p.fadeOut;
  if (p.useFadeIn && t <= fadeInEnd) {
    if (fadeInEnd <= 0.0f) return full;  // a fade-in of zero length
    return std::clamp(full * t / fadeInEnd, 0.0f, full);
  }
  if (p.useFadeOut && t >= fadeOutStart) {
    const float fadeOutLength = length - fadeOutStart;
    if (fadeOutLength <= 0.0f) return full;  // a fade-out of zero length
    return std::clamp(full - full * (t - fadeOutStart) / fadeOutLength, 0.0f, full);
  }
  return full;
}

template <class P, class O>
void PlaylistPlayer<P, O>::ApplyRate(O& output) {
  const P& p = Self();
  const float rate = p.Rate();
  float applied = rate;
  if (p.fastBackward) applied = rate * -2.0f;
  if (p.fastForward) applied = rate * 2.0f;  // fast forward wins when both are set
  SetPlaybackRate(output, applied);
  if constexpr (std::is_same_v<O, VideoPlayer>) {
    if (AudioSource* sound = p.SoundOutput()) sound->pitch = applied;
  }
}

template <class P, class O>
void PlaylistPlayer<P, O>::Advance() {
  P& p = Self();
  if (!SkipRequested() && !p.isSwitching) {
    if (p.type == Type::Manual) {
      AdvanceManual();
    } else {
      AdvanceRandom();
    }
  }
  // Fast play lasts until the entry ends or a skip.
  ClearFastRequests();
  SkipBackwardStep();
  SkipForwardStep();
  if constexpr (P::kOutputPerEntry) p.canGo = true;
}

template <class P, class O>
void PlaylistPlayer<P, O>::AdvanceManual() {
  P& p = Self();
  if (p.index == -1) {
    p.index = 0;
    return;
  }
  if (!Inside(p.index)) return;
  if constexpr (P::kOutputPerEntry) {
    if (p.canGo) ++p.index;
  } else {
    // While the output still holds the entry, the same entry starts again.
    const O* output = p.source.Get();
    if (output && output->clip() != p.Entries()[static_cast<size_t>(p.index)]) ++p.index;
  }
}

template <class P, class O>
void PlaylistPlayer<P, O>::AdvanceRandom() {
  P& p = Self();
  if (!p.preventRepeating) {
    p.index = Draw();
    return;
  }
  if (!IsRepeatOfLast(p.index)) return;
  // Ends: IsRepeatOfLast holds only for lists with another entry to draw.
  while (p.index == p.preventRepeatingIndex) p.index = Draw();
}

template <class P, class O>
void PlaylistPlayer<P, O>::SkipBackwardStep() {
  P& p = Self();
  if (!p.skipBackward || p.index < 0) return;
  if (Inside(p.index)) {
    if (p.type == Type::Random) {
      p.index = Draw();
    } else {
      if constexpr (P::kOutputPerEntry) {
        if (CurrentOutputWithClip()) p.skipBackward = false;
      }
      --p.index;
    }
  }
  if (p.index < 0) return;  // the wrap step takes it from before the first entry
  ClearArrivedRequest(p.skipBackward);
}

template <class P, class O>
void PlaylistPlayer<P, O>::SkipForwardStep() {
  P& p = Self();
  if (!p.skipForward || p.index < 0) return;
  if (Inside(p.index)) {
    if (p.type == Type::Random) {
      p.index = Draw();
    } else {
      if constexpr (P::kOutputPerEntry) {
        if (CurrentOutputWithClip()) p.skipForward = false;
      }
      ++p.index;
    }
  }
  ClearArrivedRequest(p.skipForward);
}

// A skip that has not reached a playable entry stays set and moves again on
// the next frame.
template <class P, class O>
void PlaylistPlayer<P, O>::ClearArrivedRequest(bool& request) {
  const P& p = Self();
  if (P::kOutputPerEntry && p.type == Type::Manual) return;  // cleared before the move
  if (!EntryPresent(p.index)) return;
  if (p.type == Type::Random && IsRepeatOfLast(p.index)) return;
  request = false;
}

template <class P, class O>
void PlaylistPlayer<P, O>::EndGapOutsideList() {
  P& p = Self();
  if (!GapConfigured() || !p.isSwitching || Inside(p.index)) return;
  p.isSwitching = false;
  p.canPlay = true;
}

template <class P, class O>
void PlaylistPlayer<P, O>::WrapOrFinish() {
  P& p = Self();
  if (p.repeat && p._isFinished) p._isFinished = false;
  const int count = Count();
  if (p.index < 0) {
    if (p.type == Type::Random) {
      p.index = Draw();
    } else if (p.repeat) {
      p.index = count - 1;
      if (count == 1) p.preventRepeatingIndex = -1;
      if (GapConfigured() && EntryPresent(count - 1)) ClearSkipRequests();
    } else {
      FinishAtEnd();
    }
  }
  if (p.index >= count) {
    if (p.type == Type::Random) {
      p.index = Draw();
    } else if (p.repeat) {
      p.index = 0;
      if (count == 1) p.preventRepeatingIndex = -1;
      if (GapConfigured() && EntryPresent(0)) ClearSkipRequests();
    } else {
      FinishAtEnd();
    }
  }
}

template <class P, class O>
void PlaylistPlayer<P, O>::FinishAtEnd() {
  P& p = Self();
  // A list of outputs waits before its first entry, each output keeping its clip.
  p.index = P::kOutputPerEntry ? -1 : Count();
  FinishStep();
  ClearSkipRequests();
}

template <class P, class O>
void PlaylistPlayer<P, O>::FinishStep() {
  P& p = Self();
  p.preventRepeatingIndex = -1;
  if constexpr (!P::kOutputPerEntry) {
    if (O* output = p.source.Get()) output->SetClip(nullptr);
  }
  if (p._isFinished) {
    p.isFinished.Invoke();
    return;
  }
  p.onFinish.Invoke();
  p._isFinished = true;
}

// The gap runs before an entry starts, and at either end of the list.
template <class P, class O>
void PlaylistPlayer<P, O>::QueueGap() {
  P& p = Self();
  if (!GapConfigured() || p.isSwitching) return;
  if (!Inside(p.index) || EntryPresent(p.index)) {
    p.isSwitching = true;
    p.canPlay = false;
  }
}

template <class P, class O>
bool PlaylistPlayer<P, O>::HeldAgainstRepeat() const {
  const P& p = Self();
  return p.type == Type::Random && IsRepeatOfLast(p.index);
}

// --- Steps of a player that feeds clips to one output ------------------------------

template <class P, class O>
void PlaylistPlayer<P, O>::TrackClipEntry() {
  P& p = Self();
  const O* output = p.source.Get();
  if (!output) return;
  if constexpr (P::kRoutesSound) p.RouteSound();
  if (EntryPresent(p.index)) {
    p.sourceTime = p.isSwitching ? 0.0f : static_cast<float>(output->time());
    p.clipLength = static_cast<float>(p.Entries()[static_cast<size_t>(p.index)]->length);
    ApplyFade();
    return;
  }
  p.sourceTime = 0.0f;
  p.clipLength = 1.0f;
}

template <class P, class O>
void PlaylistPlayer<P, O>::HandleClipOutput(O& output) {
  P& p = Self();
  const auto& entries = p.Entries();
  if (Inside(p.index) && !p.isSwitching) {
    const auto& entry = entries[static_cast<size_t>(p.index)];
    if (output.clip() != entry) output.SetClip(entry);
  }
  if (!output.clip()) {
    ClearFastRequests();
    return;
  }
  if (entries.empty()) output.SetClip(nullptr);
  if (p.pause) {
    if (output.isPlaying()) output.Pause();
    p.isPaused = true;
  } else if (p.isPaused) {
    if (!output.isPlaying() && output.clip()) output.Play();
    p.isPaused = false;
  }
  if (output.isPlaying() && !p.pause && !p.isPaused) ApplyRate(output);
}

template <class P, class O>
void PlaylistPlayer<P, O>::RunClipGap(O& output) {
  P& p = Self();
  if (!GapConfigured()) {
    p.canPlay = true;
    p.isSwitching = false;
    p.switchCounter = -1.0f;
    return;
  }
  if (p.isSwitching && p.switchCounter < p.switchTime) {
    if (output.clip() != p.switchClip) {
      output.SetClip(p.switchClip);
      output.Play();
    }
    SetLooping(output, true);
    if (p.switchCounter < 0.0f) p.switchCounter = 0.0f;
    p.canPlay = false;
    p.switchCounter += FrameStep();
  }
  if (p.switchCounter < p.switchTime) return;
  // Past the end without repeat the gap clip keeps looping; at an absent entry it waits for a skip.
  if (!EntryPresent(p.index) && (!p.repeat || Inside(p.index))) return;
  if (output.clip()) {
    output.SetClip(nullptr);
    output.Stop();
  }
  SetLooping(output, false);
  p.canPlay = true;
  p.switchCounter = -1.0f;
}

template <class P, class O>
bool PlaylistPlayer<P, O>::ClipEntryBusy(const O& output) const {
  const P& p = Self();
  if (!output.clip() || !output.isPlaying() || SkipRequested()) return false;
  return EntryPresent(p.index) || !Inside(p.index);
}

template <class P, class O>
void PlaylistPlayer<P, O>::StartClipEntry(O& output) {
  P& p = Self();
  if (Count() > 1) p.preventRepeatingIndex = p.index;
  if constexpr (P::kRoutesSound) {
    if (p.isSwitching) p.RouteSoundToSource();
  }
  p.isSwitching = false;
  ClearSkipRequests();
  output.SetClip(p.Entries()[static_cast<size_t>(p.index)]);
  StartAtNormalRate(output);
}

// --- Steps of a player whose entries are outputs -----------------------------------

template <class P, class O>
void PlaylistPlayer<P, O>::TrackCurrentOutput() {
  P& p = Self();
  if (const O* current = CurrentOutputWithClip()) {
    p.sourceTime = p.isSwitching ? 0.0f : static_cast<float>(current->time());
    p.clipLength = static_cast<float>(current->clip()->length);
    ApplyFade();
    return;
  }
  p.sourceTime = 0.0f;
  p.clipLength = 1.0f;
}

template <class P, class O>
void PlaylistPlayer<P, O>::HandleCurrentOutput() {
  P& p = Self();
  O* current = CurrentOutput();
  if (current && !Usable(*current)) current = nullptr;
  if (current && !current->clip()) {
    ClearFastRequests();
    return;
  }
  O* gap = GapConfigured() ? p.switchSource.Get() : nullptr;
  if (p.pause) {
    if (current && current->isPlaying()) current->Pause();
    if (gap && gap->isPlaying()) gap->Pause();
    p.isPaused = true;
  } else if (p.isPaused) {
    if (current && !current->isPlaying()) current->Play();
    // Only a held gap sound resumes: one that was not running stays silent.
    if (gap && gap->isPaused()) gap->Play();
    p.isPaused = false;
  }
  if (current && current->isPlaying() && !p.pause && !p.isPaused) ApplyRate(*current);
}

template <class P, class O>
void PlaylistPlayer<P, O>::RunOutputGap() {
  P& p = Self();
  O* gap = GapConfigured() ? p.switchSource.Get() : nullptr;
  if (!gap) {
    p.canPlay = true;
    p.isSwitching = false;
    p.switchCounter = -1.0f;
    return;
  }
  if (p.isSwitching && p.switchCounter < p.switchTime) {
    if (O* current = CurrentOutput(); current && current->isPlaying()) current->Stop();
    if (!gap->isPlaying() && gap->clip() && Usable(*gap)) gap->Play();
    SetLooping(*gap, true);
    if (p.switchCounter < 0.0f) p.switchCounter = 0.0f;
    p.canPlay = false;
    p.switchCounter += FrameStep();
  }
  if (p.switchCounter < p.switchTime) return;
  // Past the end without repeat the gap sound keeps looping; at an absent entry it waits for a skip.
  if (!EntryPresent(p.index) && (!p.repeat || Inside(p.index))) return;
  gap->Stop();  // its loop stays on
  p.canPlay = true;
  p.switchCounter = -1.0f;
}

// After a finish the index waits at -1; once repeat is on, the gap leads into
// the first entry rather than the wrap to the last.
template <class P, class O>
void PlaylistPlayer<P, O>::RestartAfterFinishedGap() {
  P& p = Self();
  if (p.type == Type::Manual && p.repeat && p.index == -1 && GapConfigured() && p._isFinished) p.index = 0;
}

template <class P, class O>
bool PlaylistPlayer<P, O>::OutputListBusy() const {
  const P& p = Self();
  if (SkipRequested()) return false;
  if (p.index >= Count()) return true;
  if (const O* current = CurrentOutput(); current && Usable(*current) && current->isPlaying()) return true;
  if (p.index != -1 || GapConfigured()) return false;
  return p.type == Type::Random || (p._isFinished && !p.repeat);
}

template <class P, class O>
void PlaylistPlayer<P, O>::StartCurrentOutput() {
  P& p = Self();
  if (Count() > 1) p.preventRepeatingIndex = p.index;
  p.isSwitching = false;
  ClearSkipRequests();
  O* current = CurrentOutput();
  if (current && current->clip()) StartAtNormalRate(*current);
}

// --- Small queries -----------------------------------------------------------------

template <class P, class O>
int PlaylistPlayer<P, O>::Count() const {
  return static_cast<int>(Self().Entries().size());
}

template <class P, class O>
bool PlaylistPlayer<P, O>::Inside(int index) const {
  return index >= 0 && index < Count();
}

template <class P, class O>
bool PlaylistPlayer<P, O>::EntryPresent(int index) const {
  return Inside(index) && static_cast<bool>(Self().Entries()[static_cast<size_t>(index)]);
}

template <class P, class O>
bool PlaylistPlayer<P, O>::GapConfigured() const {
  const P& p = Self();
  if (!p.useSwitchTime) return false;
  if constexpr (P::kOutputPerEntry) {
    return static_cast<bool>(p.switchSource);
  } else {
    return static_cast<bool>(p.switchClip);
  }
}

template <class P, class O>
bool PlaylistPlayer<P, O>::SkipRequested() const {
  return Self().skipBackward || Self().skipForward;
}

template <class P, class O>
void PlaylistPlayer<P, O>::ClearSkipRequests() {
  Self().skipBackward = false;
  Self().skipForward = false;
}

template <class P, class O>
void PlaylistPlayer<P, O>::ClearFastRequests() {
  Self().fastBackward = false;
  Self().fastForward = false;
}

template <class P, class O>
int PlaylistPlayer<P, O>::Draw() {
  return engine().random().Range(0, Count());
}

// The never-repeat rule needs another entry to play instead: a one-entry list
// repeats its entry.
template <class P, class O>
bool PlaylistPlayer<P, O>::IsRepeatOfLast(int index) const {
  const P& p = Self();
  return p.preventRepeating && index == p.preventRepeatingIndex && Count() > 1;
}

template <class P, class O>
O* PlaylistPlayer<P, O>::CurrentOutput() const {
  if constexpr (P::kOutputPerEntry) {
    const P& p = Self();
    if (!Inside(p.index)) return nullptr;
    return p.Entries()[static_cast<size_t>(p.index)].Get();
  } else {
    return nullptr;
  }
}

template <class P, class O>
O* PlaylistPlayer<P, O>::CurrentOutputWithClip() const {
  O* current = CurrentOutput();
  if (!current || !Usable(*current) || !current->clip()) return nullptr;
  return current;
}

// Fast play ended with the advance; an output still at a fast backward rate
// would start the new entry from its end.
template <class P, class O>
void PlaylistPlayer<P, O>::StartAtNormalRate(O& output) {
  ApplyRate(output);
  output.Play();
}

template <class P, class O>
float PlaylistPlayer<P, O>::FrameStep() const {
  return static_cast<float>(engine().clock().DeltaTime());
}

}  // namespace stunt
