/*
 * Plays a one-second clip on a VideoPlayer component and checks its position, its end event and
 * its sound routing. Time moves only when a test runs engine frames of kStep seconds, so each
 * expected position is a frame count times 0.1, scaled by the speeds in force. The fixture builds
 * a new engine and player for each test and counts end events in one shared counter.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/video_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

constexpr double kStep = 0.1;
constexpr double kTolerance = 1e-9;

struct VideoPlayerFixture : ::testing::Test {
  Engine engine;
  VideoPlayer* player = engine.CreateObject("intro")->AddComponent<VideoPlayer>();
  int ends = 0;

  void SetUp() override {
    player->SetClip(VideoClip::Make("intro", 1.0, 30.0));
    player->loopPointReached.AddListener([this] { ++ends; });
  }
};

TEST_F(VideoPlayerFixture, TheEndIsRaisedOnceAndStopsPlayback) {
  player->Play();
  engine.RunFrames(9, kStep);
  EXPECT_EQ(ends, 0);
  // Nineteen frames in all, 1.9 s on a 1.0 s clip: a player that kept running past its end would
  // be well into a second lap by now.
  engine.RunFrames(10, kStep);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

TEST_F(VideoPlayerFixture, LoopingWrapsAndRaisesTheEndEachLap) {
  player->isLooping = true;
  player->Play();
  // 25 frames are 2.5 s, so the one-second clip ends twice and is 0.5 s into its third lap.
  engine.RunFrames(25, kStep);
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.5, 1e-6);
}

TEST_F(VideoPlayerFixture, PositionRunsOnGameTimeTimesPlaybackSpeed) {
  struct Case {
    float speed;
    float clockSpeed;
    double expected;  // after 4 frames of 0.1 s
  };
  // The last case plays backwards from the clip's end: 1.0 - 4 * 0.1 = 0.6.
  for (const Case& c : {Case{1.0f, 1.0f, 0.4}, Case{0.5f, 1.0f, 0.2}, Case{2.0f, 1.0f, 0.8}, Case{1.0f, 0.0f, 0.0},
                        Case{-1.0f, 1.0f, 0.6}}) {
    // Stop puts the position back to the start; without it the second case would begin at 0.4.
    player->Stop();
    player->playbackSpeed = c.speed;
    engine.clock().SetTimeScale(c.clockSpeed);
    player->Play();
    engine.RunFrames(4, kStep);
    EXPECT_TRUE(player->isPlaying()) << "speed " << c.speed;
    EXPECT_NEAR(player->time(), c.expected, kTolerance) << "speed " << c.speed;
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(VideoPlayerFixture, PauseHoldsAndPlayResumes) {
  player->Play();
  engine.RunFrames(3, kStep);
  player->Pause();
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
  // These frames must add nothing: 3 before the pause and 2 after it give 0.5.
  engine.RunFrames(3, kStep);
  player->Play();
  engine.RunFrames(2, kStep);
  EXPECT_NEAR(player->time(), 0.5, kTolerance);
  player->Play();  // already playing: carries on
  EXPECT_NEAR(player->time(), 0.5, kTolerance);
}

TEST_F(VideoPlayerFixture, SoundRoutesThroughTrackZeroOnly) {
  auto* sound = engine.CreateObject("intro sound")->AddComponent<AudioSource>();
  player->audioOutputMode = VideoAudioOutputMode::AudioSource;
  player->SetTargetAudioSource(0, sound);
  EXPECT_EQ(player->GetTargetAudioSource(0), sound);

  LogCapture log;
  player->SetTargetAudioSource(1, nullptr);
  EXPECT_EQ(player->GetTargetAudioSource(1), nullptr);
  player->EnableAudioTrack(3, false);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
  EXPECT_EQ(player->GetTargetAudioSource(0), sound);

  player->EnableAudioTrack(0, false);
  EXPECT_FALSE(player->IsAudioTrackEnabled(0));

  // The player must not hand out the destroyed source: after the next frame the track reads as
  // null.
  engine.Destroy(sound->gameObject());
  engine.Frame(kStep);
  EXPECT_EQ(player->GetTargetAudioSource(0), nullptr);
}

}  // namespace
}  // namespace stunt
