/*
 * Checks how a VideoSourcePlayer moves between video players that each own a clip and a speaker.
 * The sound output is not assigned to the player but looked up from the current screen, so WallRig
 * routes each speaker through its screen. The tests then confirm that speed, fast forward and
 * fades reach the current screen and its speaker, and that the speaker is left alone when the
 * screen no longer routes sound to it.
 */
#include "media/video_source_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/video_clip.h"
#include "platform/audio/video_player.h"
#include "platform/engine/engine.h"

namespace stunt {
namespace {

constexpr double kStep = 0.125;
constexpr float kTolerance = 1e-5f;

// Two screens, each a video player with its own clip (2 s and 3 s) sending
// its sound to its own speaker.
struct WallRig {
  Engine engine;
  VideoSourcePlayer* player = nullptr;
  std::vector<VideoPlayer*> screens;
  std::vector<AudioSource*> speakers;

  WallRig() {
    GameObject* wall = engine.CreateObject("wall");
    player = wall->AddComponent<VideoSourcePlayer>();
    for (const auto& [name, length] : {std::pair{"left", 2.0}, std::pair{"right", 3.0}}) {
      GameObject* object = engine.CreateObject(name, wall);
      auto* screen = object->AddComponent<VideoPlayer>();
      screen->playOnAwake = false;
      screen->SetClip(VideoClip::Make(name, length));
      screen->audioOutputMode = VideoAudioOutputMode::AudioSource;
      auto* speaker = object->AddComponent<AudioSource>();
      speaker->playOnAwake = false;
      // This route is how the player finds the speaker; the rig never hands the speaker to the
      // player itself.
      screen->SetTargetAudioSource(0, speaker);
      screens.push_back(screen);
      speakers.push_back(speaker);
    }
    player->SetVideoSources(std::span<VideoPlayer* const>(screens));
  }

  void Frame() { engine.Frame(kStep); }
  void Frames(int count) { engine.RunFrames(count, kStep); }
};

TEST(VideoSourcePlayer, TheSoundOutputIsTheCurrentScreensRoutedSpeaker) {
  struct Case {
    const char* name;
    std::function<void(WallRig&)> change;
    bool routed;
  };
  // The first case changes nothing and is the control; each of the others breaks one condition for
  // having a sound output.
  const std::vector<Case> cases = {
      {"routed", [](WallRig&) {}, true},
      {"direct sound", [](WallRig& r) { r.screens[0]->audioOutputMode = VideoAudioOutputMode::Direct; }, false},
      {"no clip", [](WallRig& r) { r.screens[0]->SetClip(nullptr); }, false},
      {"disabled", [](WallRig& r) { r.screens[0]->SetEnabled(false); }, false},
      {"inactive", [](WallRig& r) { r.screens[0]->gameObject()->SetActive(false); }, false},
      {"before the first entry", [](WallRig& r) { r.player->index = -1; }, false},
  };
  for (const Case& c : cases) {
    WallRig rig;
    rig.Frame();
    ASSERT_EQ(rig.player->audioSource(), rig.speakers[0]) << c.name;
    // No frame runs between the change and the next read, so audioSource() has to reflect the
    // change at once.
    c.change(rig);
    EXPECT_EQ(rig.player->audioSource(), c.routed ? rig.speakers[0] : nullptr) << c.name;
  }
}

TEST(VideoSourcePlayer, HalfSpeedWithFastForwardPlaysPictureAndSoundAtOneUntilTheEntryEnds) {
  WallRig rig;
  rig.player->SetSpeed(0.5f);
  rig.Frame();
  rig.player->FastForward();
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.screens[0]->playbackSpeed, 1.0f);
  EXPECT_FLOAT_EQ(rig.speakers[0]->pitch, 1.0f);

  // At most 1.875 s of the left clip remains, which takes up to 15 of these 16 frames at speed
  // 1.0. The right clip then starts at the set speed of 0.5, with fast forward dropped.
  rig.engine.RunFor(2.0, kStep);  // the rest of the left clip at 1.0, then the right one starts
  EXPECT_EQ(rig.player->index, 1);
  EXPECT_TRUE(rig.screens[1]->isPlaying());
  EXPECT_FLOAT_EQ(rig.screens[1]->playbackSpeed, 0.5f);
  EXPECT_FLOAT_EQ(rig.speakers[1]->pitch, 0.5f);
  EXPECT_FALSE(rig.player->fastForward);
}

TEST(VideoSourcePlayer, FadesSetTheCurrentSpeakersVolume) {
  WallRig rig;
  rig.player->SetVolume(0.5f);
  rig.player->UseFadeOut(true);
  // The value is the point where the fade begins, as a fraction of the length: 0.75 of 2 s is 1.5
  // s.
  rig.player->SetFadeOut(0.75f);  // the last half second of the left clip
  rig.Frame();
  // Halfway between 1.5 s and the end at 2 s, half of the player's volume is left: 0.5 times 0.5
  // is 0.25.
  rig.screens[0]->SetTime(1.75);
  rig.Frame();
  EXPECT_NEAR(rig.speakers[0]->volume(), 0.25f, kTolerance);
  EXPECT_FLOAT_EQ(rig.speakers[1]->volume(), 1.0f) << "only the current entry's sound";

  rig.screens[0]->audioOutputMode = VideoAudioOutputMode::Direct;
  // A fade still at work would give 0.125 here, so an unchanged 0.25 shows that the speaker is no
  // longer written to.
  rig.screens[0]->SetTime(1.875);
  rig.Frame();
  EXPECT_NEAR(rig.speakers[0]->volume(), 0.25f, kTolerance) << "no sound output, no volume managed";
}

}  // namespace
}  // namespace stunt
