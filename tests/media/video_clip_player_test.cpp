/*
 * Checks how a VideoClipPlayer feeds clips to one video player while keeping a separate audio
 * source in step with it. ScreenRig wires the screen, the speaker and the player together on one
 * object, and the tests then change settings and run frames before reading the screen and speaker
 * back. Routing, speed, pitch and fade volume are applied during a frame, so a changed setting is
 * checked only after one has run.
 */
#include "media/video_clip_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/video_clip.h"
#include "platform/audio/video_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

constexpr double kStep = 0.125;
constexpr float kTolerance = 1e-5f;

// A screen: a video player sending its sound to a speaker source, and the
// player feeding it the clips intro (2 s) and trailer (3 s).
struct ScreenRig {
  Engine engine;
  VideoPlayer* screen = nullptr;
  AudioSource* speaker = nullptr;
  VideoClipPlayer* player = nullptr;
  std::shared_ptr<const VideoClip> intro = VideoClip::Make("intro", 2.0);
  std::shared_ptr<const VideoClip> trailer = VideoClip::Make("trailer", 3.0);

  ScreenRig() {
    GameObject* object = engine.CreateObject("screen");
    screen = object->AddComponent<VideoPlayer>();
    screen->playOnAwake = false;
    // The speaker is routed only in this mode; in the other modes the player clears the target.
    screen->audioOutputMode = VideoAudioOutputMode::AudioSource;
    speaker = object->AddComponent<AudioSource>();
    speaker->playOnAwake = false;
    player = object->AddComponent<VideoClipPlayer>();
    // The two overloads fill different slots, one for the picture and one for the sound, so the
    // second call does not replace the first.
    player->SetSource(screen);
    player->SetSource(speaker);
    player->SetVideoClips({intro, trailer});
  }

  void Frame() { engine.Frame(kStep); }
  void Frames(int count) { engine.RunFrames(count, kStep); }
  std::string Showing() const { return screen->clip() ? screen->clip()->name : "none"; }
};

TEST(VideoClipPlayer, TheSoundRoutingFollowsTheOutputModeEveryFrame) {
  ScreenRig rig;
  rig.Frame();
  EXPECT_EQ(rig.screen->GetTargetAudioSource(0), rig.speaker);

  // Going away and back in each round proves that the route is both removed and restored, not just
  // set once at the start.
  for (const VideoAudioOutputMode away : {VideoAudioOutputMode::Direct, VideoAudioOutputMode::None}) {
    rig.screen->audioOutputMode = away;
    rig.Frame();
    EXPECT_EQ(rig.screen->GetTargetAudioSource(0), nullptr) << static_cast<int>(away);
    rig.screen->audioOutputMode = VideoAudioOutputMode::AudioSource;
    rig.Frame();
    EXPECT_EQ(rig.screen->GetTargetAudioSource(0), rig.speaker) << static_cast<int>(away);
  }
  EXPECT_EQ(rig.Showing(), "intro");
  EXPECT_TRUE(rig.screen->isPlaying()) << "routing does not touch playback";
}

TEST(VideoClipPlayer, HalfSpeedWithFastForwardPlaysPictureAndSoundAtOneUntilASkip) {
  ScreenRig rig;
  rig.player->SetSpeed(0.5f);
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.screen->playbackSpeed, 0.5f);
  EXPECT_FLOAT_EQ(rig.speaker->pitch, 0.5f);

  // Fast forward doubles the set speed instead of replacing it: 0.5 times 2 gives 1.0.
  rig.player->FastForward();
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.screen->playbackSpeed, 1.0f);
  EXPECT_FLOAT_EQ(rig.speaker->pitch, 1.0f);
  rig.Frames(4);
  EXPECT_FLOAT_EQ(rig.screen->playbackSpeed, 1.0f);
  // One frame at half speed gives 0.0625 s and five at full speed give 0.625 s, so the clip stands
  // at 0.6875 s.
  EXPECT_DOUBLE_EQ(rig.screen->time(), 0.5 * kStep + 5 * kStep);

  // The skip ends fast forward, but the set speed of 0.5 carries over to the next clip.
  rig.player->SkipForward();
  rig.Frame();
  EXPECT_EQ(rig.Showing(), "trailer");
  EXPECT_FLOAT_EQ(rig.screen->playbackSpeed, 0.5f);
  EXPECT_FLOAT_EQ(rig.speaker->pitch, 0.5f);
}

TEST(VideoClipPlayer, FadesActOnTheSoundOutputAndThePictureAlsoPlaysAlone) {
  for (const bool withSound : {true, false}) {
    ScreenRig rig;
    // Without a sound output the picture must still play, and the speaker must keep its own volume
    // and pitch.
    if (!withSound) rig.player->_source = nullptr;
    rig.player->SetVolume(0.6f);
    rig.player->UseFadeIn(true);
    // The value is a fraction of the clip length: 0.25 of 2 s is 0.5 s.
    rig.player->SetFadeIn(0.25f);  // the first half second of intro
    // Different from the player's 0.6, so a volume left alone can be told from one the player
    // wrote.
    rig.speaker->SetVolume(0.9f);
    LogCapture log;
    rig.Frames(2);
    EXPECT_EQ(rig.Showing(), "intro") << "sound " << withSound;
    EXPECT_TRUE(rig.screen->isPlaying()) << "sound " << withSound;
    // The second frame sets the volume from the position before it advances, 0.125 s, a quarter of
    // the way through the fade: 0.6 times 0.25 is 0.15.
    EXPECT_NEAR(rig.speaker->volume(), withSound ? 0.6f * 0.125f / 0.5f : 0.9f, kTolerance) << "sound " << withSound;
    rig.player->FastForward();
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.screen->playbackSpeed, 2.0f) << "sound " << withSound;
    EXPECT_FLOAT_EQ(rig.speaker->pitch, withSound ? 2.0f : 1.0f) << "sound " << withSound;
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << "sound " << withSound;
  }
}

TEST(VideoClipPlayer, TheGapClipLoopsOnTheScreenAndAFinishEmptiesIt) {
  ScreenRig rig;
  rig.player->UseSwitchTime(true);
  rig.player->SetSwitchClip(VideoClip::Make("static", 0.25));
  rig.player->Repeat(false);
  rig.Frames(2);
  EXPECT_EQ(rig.Showing(), "static");
  EXPECT_TRUE(rig.screen->isLooping);
  // The 0.25 s gap is over by now, and the loop flag must be off again or intro would never end.
  rig.Frames(3);
  EXPECT_EQ(rig.Showing(), "intro");
  EXPECT_FALSE(rig.screen->isLooping);

  int finished = 0;
  rig.player->onFinish.AddListener([&finished] { ++finished; });
  rig.player->SetIndex(1);
  rig.player->SkipForward();
  rig.Frame();
  EXPECT_EQ(finished, 1);
  // Finishing forward leaves the index one past the last of the two clips. The gap is still
  // enabled, yet the finish takes a single frame and shows no gap clip.
  EXPECT_EQ(rig.player->index, 2);
  EXPECT_EQ(rig.Showing(), "none");
}

}  // namespace
}  // namespace stunt
