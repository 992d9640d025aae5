/*
 * Steps the clip player through fixed frames of 0.125 s and checks what reaches its audio source.
 * Each case builds a fresh ClipRig, changes settings or makes a request on the player, runs
 * frames, and then reads the player's index and flags and the output's clip, position, volume and
 * pitch. Requests such as a skip or a pause take effect in the player's next frame, so a test has
 * to run one before looking. A frame that starts an entry also plays its first step, which is why
 * a fresh entry is found at 0.125 s and not at zero.
 */
#include "media/audio_clip_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

namespace stunt {
namespace {

// An eighth of a second keeps sums of steps exact in floats.
constexpr double kStep = 0.125;
// For faded volumes, which come from float products and quotients and may round; positions are
// compared exactly.
constexpr float kTolerance = 1e-5f;

using Type = AudioClipPlayer::Type;

// A music object: one audio source and the player feeding it the clips a (2 s),
// b (3 s) and c (4 s); the gap clip is shorter than the gap so that it loops.
struct ClipRig {
  Engine engine;
  // Both components sit on an object made by the engine; the rig only points at them and never
  // deletes them.
  AudioSource* output = nullptr;
  AudioClipPlayer* player = nullptr;
  std::shared_ptr<const AudioClip> a = AudioClip::Make("a", 2.0);
  std::shared_ptr<const AudioClip> b = AudioClip::Make("b", 3.0);
  std::shared_ptr<const AudioClip> c = AudioClip::Make("c", 4.0);
  std::shared_ptr<const AudioClip> gap = AudioClip::Make("gap", 0.25);
  // Counts onFinish, while the next one counts isFinished; the two events are raised at different
  // times.
  int finished = 0;
  int finishedAgain = 0;

  ClipRig() {
    GameObject* music = engine.CreateObject("music");
    music->SetTag("media");
    output = music->AddComponent<AudioSource>();
    // With this off, anything heard on the output was started by the player.
    output->playOnAwake = false;
    player = music->AddComponent<AudioClipPlayer>();
    player->SetSource(output);
    player->SetAudioClips({a, b, c});
    // The listeners keep the rig's address, so a rig must stay where it was built.
    player->onFinish.AddListener([this] { ++finished; });
    player->isFinished.AddListener([this] { ++finishedAgain; });
  }

  void Frame() { engine.Frame(kStep); }
  void Frames(int count) { engine.RunFrames(count, kStep); }
  // Leaves the gap's length at the player's default, which the frame counts below take to be 0.4
  // s.
  void UseGap() {
    player->UseSwitchTime(true);
    player->SetSwitchClip(gap);
  }
  std::string Playing() const { return output->clip() ? output->clip()->name : "none"; }
  // Frames the gap clip stays on the output, the current frame included.
  int GapFrames() {
    int frames = 0;
    // Returns on the frame that has already started the next entry, or at once with 0 if no gap is
    // playing. The limit of 100 ends the loop if the gap never does.
    while (Playing() == "gap" && frames < 100) {
      ++frames;
      Frame();
    }
    return frames;
  }
};

TEST(AudioClipPlayer, OrderedPlayStartsTheFirstEntryAndAnEndedEntryStartsAgain) {
  ClipRig rig;
  rig.Frame();
  EXPECT_EQ(rig.player->index, 0);
  EXPECT_EQ(rig.Playing(), "a");
  EXPECT_TRUE(rig.output->isPlaying());
  EXPECT_FLOAT_EQ(rig.player->clipLength, 1.0f) << "tracked from the next frame on";

  // One frame has run already, so 15 more make 16 steps of 0.125 s, exactly the 2 s of a. The
  // restart comes one frame after the end.
  rig.Frames(15);  // a reaches its end (2 s) and stops
  EXPECT_FALSE(rig.output->isPlaying());
  EXPECT_FLOAT_EQ(rig.player->clipLength, 2.0f);
  rig.Frame();
  EXPECT_EQ(rig.player->index, 0) << "in Manual order only skips move the index";
  EXPECT_TRUE(rig.output->isPlaying());
  EXPECT_DOUBLE_EQ(rig.output->time(), kStep);
}

TEST(AudioClipPlayer, PauseThenPlayResumesAtTheSamePosition) {
  ClipRig rig;
  rig.Frames(4);
  ASSERT_DOUBLE_EQ(rig.output->time(), 0.5);

  rig.player->Pause();
  rig.Frame();
  EXPECT_TRUE(rig.output->isPaused());
  EXPECT_TRUE(rig.player->isPaused);
  // Six frames are 0.75 s in which the position must not move; the resuming frame below then adds
  // one step.
  rig.Frames(6);
  EXPECT_DOUBLE_EQ(rig.output->time(), 0.5);

  rig.player->Play();
  rig.Frame();
  EXPECT_TRUE(rig.output->isPlaying());
  EXPECT_FALSE(rig.player->isPaused);
  EXPECT_EQ(rig.Playing(), "a");
  EXPECT_DOUBLE_EQ(rig.output->time(), 0.5 + kStep);
}

TEST(AudioClipPlayer, ASkipWhilePausedResumesOnTheNextEntry) {
  ClipRig rig;
  rig.Frames(4);
  rig.player->Pause();
  rig.Frame();
  ASSERT_TRUE(rig.output->isPaused());

  // The skip lifts the pause by itself, without a call to Play, and b starts from its beginning
  // rather than from the paused position.
  rig.player->SkipForward();
  rig.Frame();
  EXPECT_FALSE(rig.player->pause);
  EXPECT_FALSE(rig.player->isPaused);
  EXPECT_EQ(rig.player->index, 1);
  EXPECT_EQ(rig.Playing(), "b");
  EXPECT_TRUE(rig.output->isPlaying());
  EXPECT_DOUBLE_EQ(rig.output->time(), kStep);
}

TEST(AudioClipPlayer, SkipsAtTheEndsOfTheListWrapOrFinish) {
  struct Case {
    int from;
    bool forward;
    bool repeat;
    int index;
    std::string playing;
    int onFinish;
    int isFinished;
  };
  // Without repeat, leaving the list at either end puts the index at 3, one past the last entry. A
  // backward skip off the start raises both events in the same frame, a forward one off the end
  // only onFinish.
  for (const Case& c : {Case{0, false, true, 2, "c", 0, 0}, Case{0, false, false, 3, "none", 1, 1},
                        Case{2, true, true, 0, "a", 0, 0}, Case{2, true, false, 3, "none", 1, 0},
                        Case{1, true, false, 2, "c", 0, 0}, Case{1, false, false, 0, "a", 0, 0}}) {
    const std::string label = "from " + std::to_string(c.from) + (c.forward ? " forward" : " backward") +
                              (c.repeat ? " with repeat" : " without repeat");
    ClipRig rig;
    rig.player->Repeat(c.repeat);
    rig.player->SetIndex(c.from);
    rig.Frame();
    ASSERT_EQ(rig.player->index, c.from) << label;
    c.forward ? rig.player->SkipForward() : rig.player->SkipBackward();
    rig.Frame();
    EXPECT_EQ(rig.player->index, c.index) << label;
    EXPECT_EQ(rig.Playing(), c.playing) << label;
    EXPECT_EQ(rig.output->isPlaying(), c.playing != "none") << label;
    EXPECT_EQ(rig.finished, c.onFinish) << label;
    EXPECT_EQ(rig.finishedAgain, c.isFinished) << label;
    EXPECT_FALSE(rig.player->skipForward || rig.player->skipBackward) << label;
  }
}

TEST(AudioClipPlayer, AFinishRaisesOnFinishOnceThenIsFinishedEveryFrameUntilRepeatWraps) {
  ClipRig rig;
  rig.player->Repeat(false);
  // Starting on the last entry makes a single forward skip finish the list.
  rig.player->SetIndex(2);
  rig.Frame();
  rig.player->SkipForward();
  rig.Frame();
  EXPECT_EQ(rig.finished, 1);
  EXPECT_EQ(rig.finishedAgain, 0);
  EXPECT_TRUE(rig.player->_isFinished);
  EXPECT_EQ(rig.Playing(), "none");

  // Five finished frames raise isFinished five times, while onFinish stays at its one call.
  rig.Frames(5);
  EXPECT_EQ(rig.finished, 1);
  EXPECT_EQ(rig.finishedAgain, 5);
  rig.player->SkipBackward();
  rig.Frame();
  EXPECT_EQ(rig.player->index, 3) << "a skip only raises isFinished again";
  EXPECT_EQ(rig.finishedAgain, 6);

  // Turning repeat on is enough to leave the finished state: the next frame wraps to the first
  // entry without another onFinish.
  rig.player->Repeat(true);
  rig.Frame();
  EXPECT_FALSE(rig.player->_isFinished);
  EXPECT_EQ(rig.player->index, 0);
  EXPECT_EQ(rig.Playing(), "a");
  EXPECT_EQ(rig.finished, 1);
}

TEST(AudioClipPlayer, TheGapClipPlaysLoopedForSwitchTimeOfGameTimeAtFullVolume) {
  ClipRig rig;
  rig.UseGap();
  rig.player->SetVolume(0.5f);
  rig.player->UseFadeIn(true);
  // The fade-in is a share of the entry's length: 0.25 of the 2 s of a gives 0.5 s.
  rig.player->SetFadeIn(0.25f);  // the first half second of a is faded

  rig.Frame();  // the first entry is chosen and the gap queued
  EXPECT_TRUE(rig.player->isSwitching);
  EXPECT_FALSE(rig.output->isPlaying());
  rig.Frame();
  ASSERT_EQ(rig.Playing(), "gap");
  EXPECT_TRUE(rig.output->loop);
  // The gap plays at the set volume from its first frame, untouched by the fade-in.
  EXPECT_FLOAT_EQ(rig.output->volume(), 0.5f);
  EXPECT_EQ(rig.GapFrames(), 3) << "0.4 s of gap in frames of 0.125 s; the fourth one starts the entry";
  EXPECT_EQ(rig.Playing(), "a");
  EXPECT_FALSE(rig.output->loop);
  EXPECT_FALSE(rig.player->isSwitching);
  // The volume follows the position reached by the frame before, 0.125 s into a fade of 0.5 s, so
  // a quarter of 0.5 is expected.
  rig.Frame();
  EXPECT_NEAR(rig.output->volume(), 0.5f * 0.125f / 0.5f, kTolerance) << "the entry itself fades in";

  // Each change of entry has its gap, counted in game time.
  rig.engine.clock().SetTimeScale(0.5f);
  rig.player->SkipForward();
  rig.Frame();
  EXPECT_EQ(rig.player->index, 1);
  // The skip's own frame only picks the entry and this one starts the gap. At half speed a frame
  // counts 0.0625 s: six make 0.375 s, and the seventh passes 0.4 s and starts b.
  rig.Frame();
  EXPECT_EQ(rig.GapFrames(), 6) << "at half speed the same 0.4 s take twice the frames";
  EXPECT_EQ(rig.Playing(), "b");
}

TEST(AudioClipPlayer, SetIndexWithTheCurrentIndexRestartsTheEntryAfterTheGapIfAny) {
  for (const bool gap : {false, true}) {
    ClipRig rig;
    if (gap) rig.UseGap();
    rig.player->SetIndex(1);
    // With the gap, the first four frames go to choosing the entry and to the gap, which still
    // leaves b well past 0.5 s.
    rig.engine.RunFor(1.5, kStep);
    ASSERT_EQ(rig.Playing(), "b") << "gap " << gap;
    ASSERT_GT(rig.output->time(), 0.5) << "gap " << gap;

    // The index does not change, yet the output stops at once, before any frame has run.
    rig.player->SetIndex(1);
    EXPECT_FALSE(rig.output->isPlaying()) << "gap " << gap;
    rig.Frame();
    if (gap) {
      EXPECT_EQ(rig.Playing(), "gap");
      // Called only to step past the gap, so that both cases are compared on the first frame of b.
      rig.GapFrames();
    }
    EXPECT_EQ(rig.player->index, 1) << "gap " << gap;
    EXPECT_EQ(rig.Playing(), "b") << "gap " << gap;
    EXPECT_DOUBLE_EQ(rig.output->time(), kStep) << "gap " << gap;
  }
}

TEST(AudioClipPlayer, SettingsAreBroughtIntoRangeOnTheNextFrame) {
  struct Case {
    const char* name;
    // Holds a pointer to a member function, so a call passes the player first and the value
    // second.
    std::function<void(AudioClipPlayer&, float)> set;
    std::function<float(const AudioClipPlayer&)> get;
    float value;
    float kept;
  };
  const auto volume = [](const AudioClipPlayer& p) { return p.volume; };
  const auto pitch = [](const AudioClipPlayer& p) { return p.pitch; };
  const auto fadeIn = [](const AudioClipPlayer& p) { return p.fadeIn; };
  const auto fadeOut = [](const AudioClipPlayer& p) { return p.fadeOut; };
  const auto switchTime = [](const AudioClipPlayer& p) { return p.switchTime; };
  // The kept values show the ranges: volume 0 to 1, pitch -10 to 10, fade-in 0 to 0.25, fade-out
  // start 0.75 to 1, and a switch time of at least 0.1.
  const std::vector<Case> cases = {
      {"volume", &AudioClipPlayer::SetVolume, volume, 1.5f, 1.0f},
      {"volume", &AudioClipPlayer::SetVolume, volume, -0.5f, 0.0f},
      {"pitch", &AudioClipPlayer::SetPitch, pitch, 12.0f, 10.0f},
      {"pitch", &AudioClipPlayer::SetPitch, pitch, -12.0f, -10.0f},
      {"fadeIn", &AudioClipPlayer::SetFadeIn, fadeIn, 0.3f, 0.25f},
      {"fadeIn", &AudioClipPlayer::SetFadeIn, fadeIn, -0.1f, 0.0f},
      {"fadeOut", &AudioClipPlayer::SetFadeOut, fadeOut, 0.5f, 0.75f},
      {"fadeOut", &AudioClipPlayer::SetFadeOut, fadeOut, 1.5f, 1.0f},
      {"switchTime", &AudioClipPlayer::SetSwitchTime, switchTime, 0.05f, 0.1f},
      {"switchTime", &AudioClipPlayer::SetSwitchTime, switchTime, 3.0f, 3.0f},
  };
  for (const Case& c : cases) {
    ClipRig rig;
    c.set(*rig.player, c.value);
    EXPECT_FLOAT_EQ(c.get(*rig.player), c.value) << c.name << " is kept as set until the frame";
    rig.Frame();
    EXPECT_FLOAT_EQ(c.get(*rig.player), c.kept) << c.name << " " << c.value;
  }
}

TEST(AudioClipPlayer, FadeVolumesAtChosenPositions) {
  struct Case {
    bool fadeIn;
    bool fadeOut;
    // Both fades are given as shares of the entry's length. With 0.2 and 0.8 on 10 s the volume
    // rises until 2 s and falls from 8 s, so at 9 s half of 0.8 is left, which is 0.4.
    float fadeInPart;
    float fadeOutStart;
    double position;
    float volume;
  };
  // A 10 s entry at volume 0.8: fading in over 2 s and out over the last 2 s.
  const std::vector<Case> cases = {
      {true, true, 0.2f, 0.8f, 0.0, 0.0f},  {true, true, 0.2f, 0.8f, 1.0, 0.4f},   {true, true, 0.2f, 0.8f, 2.0, 0.8f},
      {true, true, 0.2f, 0.8f, 5.0, 0.8f},  {true, true, 0.2f, 0.8f, 8.0, 0.8f},   {true, true, 0.2f, 0.8f, 9.0, 0.4f},
      {true, true, 0.2f, 0.8f, 9.5, 0.2f},  {false, false, 0.2f, 0.8f, 0.5, 0.8f}, {false, true, 0.2f, 0.8f, 0.5, 0.8f},
      {true, false, 0.2f, 0.8f, 9.5, 0.8f}, {true, true, 0.0f, 0.8f, 0.0, 0.8f},  // a fade-in of zero length
      {true, true, 0.2f, 1.0f, 10.0, 0.8f},  // a fade-out of zero length at the very end
  };
  for (const Case& c : cases) {
    ClipRig rig;
    rig.player->SetAudioClips({AudioClip::Make("long", 10.0)});
    rig.player->SetVolume(0.8f);
    rig.player->UseFadeIn(c.fadeIn);
    rig.player->SetFadeIn(c.fadeInPart);
    rig.player->UseFadeOut(c.fadeOut);
    rig.player->SetFadeOut(c.fadeOutStart);
    rig.Frame();
    // The entry must have started before its position can be set; the next frame then works out
    // the volume for exactly that position.
    rig.output->SetTime(c.position);
    rig.Frame();
    EXPECT_NEAR(rig.output->volume(), c.volume, kTolerance)
        << "at " << c.position << " s, fade in " << c.fadeIn << " " << c.fadeInPart << ", out " << c.fadeOut << " "
        << c.fadeOutStart;
  }
}

TEST(AudioClipPlayer, FastPlayDoublesTheRateUntilASkip) {
  struct Case {
    bool backward;
    bool forward;
    float pitch;
  };
  // With both requests made, forward wins.
  for (const Case& c : {Case{true, false, -2.0f}, Case{false, true, 2.0f}, Case{true, true, 2.0f}}) {
    ClipRig rig;
    rig.player->SetPitch(1.0f);
    // Eight frames bring a to 1 s, which leaves room to run backwards. One fast step then lands on
    // 0.75 s or 1.25 s.
    rig.Frames(8);
    if (c.backward) rig.player->FastBackward();
    if (c.forward) rig.player->FastForward();
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.output->pitch, c.pitch) << "backward " << c.backward << " forward " << c.forward;
    EXPECT_DOUBLE_EQ(rig.output->time(), 1.0 + c.pitch * kStep);

    // The skip drops both fast requests, so even after playing backwards the next entry runs
    // forward at the normal rate.
    rig.player->SkipForward();
    rig.Frame();
    EXPECT_EQ(rig.Playing(), "b");
    EXPECT_FLOAT_EQ(rig.output->pitch, 1.0f) << "backward " << c.backward << " forward " << c.forward;
    EXPECT_DOUBLE_EQ(rig.output->time(), kStep) << "the next entry starts from its beginning";
    EXPECT_FALSE(rig.player->fastBackward || rig.player->fastForward);
  }
}

TEST(AudioClipPlayer, RandomOrderNeverStartsTheLastEntryAgainWhenPreventRepeating) {
  for (const bool prevent : {true, false}) {
    ClipRig rig;
    rig.player->SetType(Type::Random);
    rig.player->PreventRepeating(prevent);
    rig.player->SetAudioClips({AudioClip::Make("x", 0.25), AudioClip::Make("y", 0.25), AudioClip::Make("z", 0.25)});
    std::vector<int> started;
    for (int frame = 0; frame < 90; ++frame) {
      rig.Frame();
      // Each clip lasts two steps and sits at exactly one step only in its first frame, so every
      // start is recorded once. Ninety frames allow up to 45 starts.
      if (rig.output->isPlaying() && rig.output->time() == kStep) started.push_back(rig.player->index);
    }
    ASSERT_GE(started.size(), 25u);
    int repeats = 0;
    for (size_t i = 1; i < started.size(); ++i) repeats += started[i] == started[i - 1] ? 1 : 0;
    std::vector<int> seen(3, 0);
    for (const int i : started) ++seen[static_cast<size_t>(i)];
    EXPECT_TRUE(seen[0] > 0 && seen[1] > 0 && seen[2] > 0) << "prevent " << prevent;
    if (prevent) {
      EXPECT_EQ(repeats, 0);
    } else {
      // If the three entries are drawn evenly, 24 draws without a single repeat have a chance of
      // (2/3)^24, below one in ten thousand.
      EXPECT_GT(repeats, 0) << "plain draws do repeat";
    }
  }
}

TEST(AudioClipPlayer, RandomOrderOnAOneEntryListKeepsPlayingIt) {
  ClipRig rig;
  rig.player->SetType(Type::Random);
  rig.player->SetAudioClips({rig.a});
  // This bars index 0, the only one there is, so the player has to choose it in spite of the bar.
  rig.player->preventRepeatingIndex = 0;  // left behind by a longer list
  rig.Frame();
  EXPECT_EQ(rig.player->index, 0);
  EXPECT_EQ(rig.Playing(), "a");
  EXPECT_TRUE(rig.output->isPlaying());

  rig.player->SkipForward();
  rig.Frame();
  EXPECT_FALSE(rig.player->skipForward);
  EXPECT_DOUBLE_EQ(rig.output->time(), kStep) << "the skip restarts the only entry";

  // The run is longer than the 2 s of a, so the entry ends once on the way.
  rig.engine.RunFor(2.5, kStep);
  EXPECT_TRUE(rig.output->isPlaying()) << "an ended entry starts again";
}

TEST(AudioClipPlayer, AnAbsentEntryHoldsThePlayerAndASkipPassesOverIt) {
  ClipRig rig;
  rig.player->SetAudioClips({rig.a, nullptr, rig.c});
  rig.player->SetIndex(1);
  // The absent entry counts as chosen but plays nothing, and the player does not move on by
  // itself.
  rig.Frames(10);
  EXPECT_EQ(rig.player->index, 1);
  EXPECT_EQ(rig.Playing(), "none");
  EXPECT_FALSE(rig.output->isPlaying());

  rig.player->SkipForward();
  rig.Frame();
  EXPECT_EQ(rig.player->index, 2);
  EXPECT_EQ(rig.Playing(), "c");

  // Going back from c, the first frame lands on the absent entry and keeps the request; the second
  // carries it on to a.
  rig.player->SkipBackward();
  rig.Frame();
  EXPECT_EQ(rig.player->index, 1);
  EXPECT_TRUE(rig.player->skipBackward) << "the request stays until it reaches an entry";
  rig.Frame();
  EXPECT_EQ(rig.player->index, 0);
  EXPECT_EQ(rig.Playing(), "a");
  EXPECT_FALSE(rig.player->skipBackward);
}

TEST(AudioClipPlayer, WithoutAnUsableOutputOnlySettingsAreKept) {
  // The output is unusable in two ways, missing or switched off, and both must give the same
  // result.
  for (const bool inactive : {false, true}) {
    ClipRig rig;
    if (inactive) {
      rig.output->SetEnabled(false);
    } else {
      rig.player->SetSource(nullptr);
    }
    rig.player->SetVolume(3.0f);
    rig.Frames(3);
    EXPECT_FLOAT_EQ(rig.player->volume, 1.0f);
    // No entry is ever chosen, so the index is still -1, although the volume has been brought into
    // range.
    EXPECT_EQ(rig.player->index, -1) << "inactive " << inactive;
    EXPECT_EQ(rig.Playing(), "none");
  }
}

}  // namespace
}  // namespace stunt
