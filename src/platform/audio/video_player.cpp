/*
 * Runs a video's position on game time and records where its sound should go. Play enters the
 * player in AudioSystem's list, whose frame step calls Advance until the player stops; Advance
 * moves the position and raises loopPointReached when it reaches the end it is heading for. The
 * track switches and the target source are only stored here and have no effect on playback.
 */
#include "platform/audio/video_player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* VideoPlayer::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("VideoPlayer")
          .Op("Play", &VideoPlayer::Play)
          .Op("Stop", &VideoPlayer::Stop)
          .Op("Pause", &VideoPlayer::Pause)
          .FieldGetter("isPlaying", [](Component& c) { return FieldValue(static_cast<VideoPlayer&>(c).isPlaying()); })
          .FieldGetter("isPaused", [](Component& c) { return FieldValue(static_cast<VideoPlayer&>(c).isPaused()); })
          .FieldGetter("time", [](Component& c) { return FieldValue(static_cast<VideoPlayer&>(c).time()); })
          .FieldGetter("clip",
                       [](Component& c) {
                         const auto& clip = static_cast<VideoPlayer&>(c).clip();
                         return FieldValue(clip ? clip->name : std::string("none"));
                       })
          .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
          .Field("isLooping", &VideoPlayer::isLooping)
          .Field("audioOutputMode", &VideoPlayer::audioOutputMode);
  return &bindings;
}

void VideoPlayer::Awake() { system_ = &engine().GetSystem<AudioSystem>(); }

void VideoPlayer::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  Stop();
}

void VideoPlayer::SetTime(double seconds) {
  if (std::isnan(seconds)) {
    Log::Error("VideoPlayer on '" + gameObject()->name() + "': time is not a number; kept");
    return;
  }
  time_ = std::clamp(seconds, 0.0, ClipLength());
}

void VideoPlayer::Play() {
  const char* problem = nullptr;
  if (!clip_) problem = "Play without a clip";
  if (!enabled() || !gameObject()->activeInHierarchy()) problem = "Play while disabled or inactive";
  if (problem) {
    Log::Error("VideoPlayer on '" + gameObject()->name() + "': " + problem);
    return;
  }
  paused_ = false;
  // Play on a running or just resumed video keeps its position, unlike AudioSource::Play, which
  // restarts a running clip.
  if (playing_) return;
  if (playbackSpeed < 0.0f && time_ <= 0.0) time_ = ClipLength();
  playing_ = true;
  if (!system_) system_ = &engine().GetSystem<AudioSystem>();
  system_->Track(*this);
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
}

void VideoPlayer::Pause() {
  if (playing_) paused_ = true;
}

bool VideoPlayer::CheckTrack(int track, const char* operation) const {
  if (track == 0) return true;
  Log::Error("VideoPlayer on '" + gameObject()->name() + "': " + operation + " track " + std::to_string(track) +
             ": only track 0 carries sound");
  return false;
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
  if (CheckTrack(track, "SetTargetAudioSource")) targetAudioSource_ = source;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
  if (!CheckTrack(track, "GetTargetAudioSource")) return nullptr;
  return targetAudioSource_.Get();
}

void VideoPlayer::EnableAudioTrack(int track, bool enabled) {
  // The max keeps track 0 within range even when controlledAudioTrackCount is 0 or negative.
  if (track < 0 || track >= std::max(controlledAudioTrackCount, 1)) {
    Log::Error("VideoPlayer on '" + gameObject()->name() + "': EnableAudioTrack track " + std::to_string(track) +
               " is outside the " + std::to_string(controlledAudioTrackCount) + " controlled tracks");
    return;
  }
  // Tracks skipped over start enabled: setting track 2 on an empty list grows it to three entries,
  // with 0 and 1 true.
  if (trackEnabled_.size() <= static_cast<size_t>(track)) trackEnabled_.resize(static_cast<size_t>(track) + 1, true);
  trackEnabled_[static_cast<size_t>(track)] = enabled;
}

bool VideoPlayer::IsAudioTrackEnabled(int track) const {
  if (track < 0) return false;
  const auto index = static_cast<size_t>(track);
  // A track that was never set counts as enabled, and no upper limit is checked here.
  return index >= trackEnabled_.size() || trackEnabled_[index];
}

double VideoPlayer::ClipLength() const { return clip_ ? std::max(clip_->length, 0.0) : 0.0; }

void VideoPlayer::Advance(double gameDt) {
  if (!playing_ || paused_) return;
  const double step = gameDt * static_cast<double>(playbackSpeed);
  if (step == 0.0) return;
  const double length = ClipLength();
  time_ += step;
  if (time_ > 0.0 && time_ < length) return;
  // A looping clip without length takes the stop branch, since fmod by 0 would give NaN.
  if (isLooping && length > 0.0) {
    // One step can pass the end more than once: in a 2 s clip, 1.5 plus 5 gives 6.5, which wraps
    // to 0.5 and raises the event once.
    time_ = std::fmod(time_, length);
    if (time_ < 0.0) time_ += length;
  } else {
    Stop();
  }
  // Raised last, so listeners see the stopped or wrapped state and may call Play or SetClip. A
  // player restarted here stays in the system's list, which is pruned only after the players have
  // advanced.
  loopPointReached.Invoke();
}

}  // namespace stunt
