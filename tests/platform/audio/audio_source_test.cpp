/*
 * Checks playback as a position in a clip that moves on with engine frames, so expected values
 * follow from game time multiplied by pitch. The fixture gives each of its tests a new engine and
 * a source with a 2 s clip; the tests step frames by hand and read the position and the playing
 * state. Other cases look at the list of sources kept by AudioSystem and at the static switches in
 * AudioListener. Those switches are shared by all sources, and a new engine has to reset them.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

constexpr double kStep = 0.1;
// Steps of 0.1 s have no exact binary form, so positions summed over several frames are compared
// within this margin.
constexpr double kTolerance = 1e-9;

struct AudioSourceFixture : ::testing::Test {
  Engine engine;
  // Must stay below engine, as members are initialised in order of declaration and this one needs
  // the engine.
  AudioSource* source = engine.CreateObject("music")->AddComponent<AudioSource>();

  void SetUp() override { source->SetClip(AudioClip::Make("theme", 2.0)); }
};

TEST_F(AudioSourceFixture, PositionRunsOnGameTimeTimesPitch) {
  struct Case {
    float pitch;
    float clockSpeed;
    double expected;  // after 5 frames of 0.1 s
  };
  // Five frames make 0.5 s of running. Pitch 2 turns that into 1.0, and half clock speed into
  // 0.25. At clock speed 0 the position stands still, yet the source counts as playing. Pitch -1
  // begins at the end of the clip: 2.0 - 0.5 = 1.5.
  for (const Case& c : {Case{1.0f, 1.0f, 0.5}, Case{2.0f, 1.0f, 1.0}, Case{0.5f, 1.0f, 0.25}, Case{1.0f, 0.5f, 0.25},
                        Case{1.0f, 0.0f, 0.0}, Case{-1.0f, 1.0f, 1.5}}) {
    source->Stop();
    source->pitch = c.pitch;
    engine.clock().SetTimeScale(c.clockSpeed);
    source->Play();
    engine.RunFrames(5, kStep);
    EXPECT_TRUE(source->isPlaying()) << "pitch " << c.pitch << " speed " << c.clockSpeed;
    EXPECT_NEAR(source->time(), c.expected, kTolerance) << "pitch " << c.pitch << " speed " << c.clockSpeed;
  }
}

TEST_F(AudioSourceFixture, TheEndStopsAndRewindsUnlessLoopingWrapsInEitherDirection) {
  struct Case {
    float pitch;
    bool loop;
    double start;
    bool playing;
    double expected;  // after one frame of 0.5 s
  };
  // Each row crosses one end of the 2 s clip. Forward from 1.8 comes to 2.3, which wraps to 0.3;
  // backward from 0.2 comes to -0.3, which wraps to 1.7. Without looping, both stop at 0.
  for (const Case& c : {Case{1.0f, false, 1.8, false, 0.0}, Case{1.0f, true, 1.8, true, 0.3},
                        Case{-1.0f, false, 0.2, false, 0.0}, Case{-1.0f, true, 0.2, true, 1.7}}) {
    source->Stop();
    source->pitch = c.pitch;
    source->loop = c.loop;
    // Play must keep a position set beforehand. If it moved the backward source to the end of the
    // clip, the last row would give 1.5 instead of 1.7.
    source->SetTime(c.start);
    source->Play();
    engine.Frame(0.5);
    EXPECT_EQ(source->isPlaying(), c.playing) << "pitch " << c.pitch << " loop " << c.loop;
    EXPECT_NEAR(source->time(), c.expected, kTolerance) << "pitch " << c.pitch << " loop " << c.loop;
  }
}

TEST_F(AudioSourceFixture, BackwardPlayStartsFromTheEndOfTheClip) {
  source->pitch = -2.0f;
  source->Play();
  EXPECT_DOUBLE_EQ(source->time(), 2.0);
  // Nine frames at double speed cover 1.8 s of the clip and leave 0.2. The next two would need
  // 0.4, so the source passes the beginning and stops.
  engine.RunFrames(9, kStep);
  EXPECT_NEAR(source->time(), 0.2, kTolerance);
  engine.RunFrames(2, kStep);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceFixture, PauseHoldsThePositionAndBothUnPauseAndPlayResume) {
  source->Play();
  engine.RunFrames(3, kStep);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // These five frames must not count: the position stays at the 0.3 reached before the pause.
  engine.RunFrames(5, kStep);
  EXPECT_NEAR(source->time(), 0.3, kTolerance);

  source->UnPause();
  engine.RunFrames(2, kStep);
  EXPECT_NEAR(source->time(), 0.5, kTolerance);

  source->Pause();
  // Play on a paused source goes on from 0.5, so one more frame gives 0.6.
  source->Play();
  engine.Frame(kStep);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.6, kTolerance);

  source->Play();  // already playing: from the start again
  EXPECT_DOUBLE_EQ(source->time(), 0.0);
}

TEST_F(AudioSourceFixture, ClipChangeDisableAndBadCallsLeaveItStopped) {
  source->Play();
  engine.Frame(kStep);
  source->SetClip(source->clip());  // same clip: keeps playing
  EXPECT_TRUE(source->isPlaying());
  source->SetClip(AudioClip::Make("menu", 3.0));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 0.0);

  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());

  // The capture starts only here, so the two errors counted below are those of playing while
  // disabled and playing without a clip.
  LogCapture log;
  source->Play();  // disabled
  source->SetEnabled(true);
  source->SetClip(nullptr);
  source->Play();  // no clip
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_TRUE(log.ContainsSubstring("'music'"));
}

TEST_F(AudioSourceFixture, PlayOnAwakeStartsItEachTimeItBecomesActive) {
  GameObject* object = nullptr;
  AudioSource* sfx = nullptr;
  {
    // The source starts by itself on becoming active and needs its clip by then. Object, component
    // and clip are therefore put together inside the scope, and playing is checked after it ends.
    Engine::BuildScope build(engine);
    object = engine.CreateObject("nitro");
    sfx = object->AddComponent<AudioSource>();
    sfx->SetClip(AudioClip::Make("nos", 1.0));
  }
  EXPECT_TRUE(sfx->isPlaying());
  engine.RunFrames(3, kStep);
  object->SetActive(false);
  EXPECT_FALSE(sfx->isPlaying());
  object->SetActive(true);
  EXPECT_TRUE(sfx->isPlaying());
  // Becoming active again starts from 0, not from the 0.3 reached before.
  EXPECT_DOUBLE_EQ(sfx->time(), 0.0);
}

TEST_F(AudioSourceFixture, StoppedAndDestroyedSourcesLeaveThePlaybackList) {
  AudioSource* horn = engine.CreateObject("horn")->AddComponent<AudioSource>();
  horn->SetClip(AudioClip::Make("horn", 1.0));
  source->Play();
  horn->Play();
  horn->Pause();
  engine.Frame(kStep);
  AudioSystem& system = engine.GetSystem<AudioSystem>();
  EXPECT_EQ(system.TrackedCount(), 2u);  // paused stays
  // Stopping and destroying are two separate ways out of the list; the frames that follow give it
  // time to drop both entries.
  horn->Stop();
  engine.Destroy(source->gameObject());
  engine.RunFrames(2, kStep);
  EXPECT_EQ(system.TrackedCount(), 0u);
}

TEST_F(AudioSourceFixture, EffectiveVolumeFollowsMuteAndTheMasterVolume) {
  struct Case {
    float volume;
    float master;
    bool mute;
    float expected;
  };
  // Each volume is limited to 1 before they are multiplied: 1.7 with a master of 0.5 gives 0.5
  // rather than 0.85, and 0.8 with a master of 3 stays 0.8. Mute gives 0 whatever the volumes.
  for (const Case& c : {Case{0.8f, 1.0f, false, 0.8f}, Case{0.8f, 0.5f, false, 0.4f}, Case{1.7f, 0.5f, false, 0.5f},
                        Case{0.8f, 3.0f, false, 0.8f}, Case{0.8f, 1.0f, true, 0.0f}}) {
    source->SetVolume(c.volume);
    AudioListener::volume = c.master;
    source->mute = c.mute;
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), c.expected) << c.volume << " x " << c.master;
  }
  // The last row leaves the source muted, so reading the value by its field name must also give 0.
  EXPECT_EQ(FieldValueText(*ReadField(*source, "effectiveVolume")), "0");
}

TEST_F(AudioSourceFixture, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
  AudioSource* ui = engine.CreateObject("ui")->AddComponent<AudioSource>();
  ui->SetClip(AudioClip::Make("click", 2.0));
  ui->ignoreListenerPause = true;
  source->Play();
  ui->Play();
  AudioListener::pause = true;
  engine.RunFrames(3, kStep);
  // Unlike a source's own Pause, the listener's pause leaves isPlaying true and only holds the
  // position.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_DOUBLE_EQ(source->time(), 0.0);
  EXPECT_NEAR(ui->time(), 0.3, kTolerance);
}

TEST_F(AudioSourceFixture, OneShotsAreRecorded) {
  source->PlayOneShot(AudioClip::Make("coin", 0.3), 0.5f);
  source->PlayOneShot(AudioClip::Make("click", 0.1));
  EXPECT_EQ(source->OneShotCount(), 2);
  EXPECT_EQ(source->LastOneShot().clipName, "click");
  // One-shots are counted apart from the source's own playback, so the source does not become
  // playing.
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioListenerTest, MasterSwitchesStartFreshWithEachEngine) {
  {
    // The first engine is gone before the second is made, with both static switches changed. The
    // second must find full volume and no pause, or settings would carry over from one test to the
    // next.
    Engine first;
    AudioListener::volume = 0.2f;
    AudioListener::pause = true;
  }
  Engine second;
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FALSE(AudioListener::pause);
}

}  // namespace
}  // namespace stunt
