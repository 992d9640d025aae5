/*
 * Drives an AudioSourcePlayer through simulated frames and checks which source sounds, where the
 * index stands and which events fire. Each test builds its own SourceRig, makes a request such as
 * SetIndex or SkipForward and then runs frames, because a requested entry starts in a later frame
 * and not inside the call. A clip lasts its length divided by the step, so the frame counts in the
 * tests are tied to the clip lengths set in the rig.
 */
#include "media/audio_source_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

namespace stunt {
namespace {

// An eighth is exact in binary, so summed steps carry no rounding error: 16 of them make exactly
// 2.0 s and clip a ends on a frame boundary.
constexpr double kStep = 0.125;

using Type = AudioSourcePlayer::Type;

// A player over three sources holding a (2 s), b (3 s) and c (4 s), and a gap
// source holding a 0.25 s clip.
struct SourceRig {
  Engine engine;
  AudioSourcePlayer* player = nullptr;
  std::vector<AudioSource*> outputs;
  AudioSource* gap = nullptr;
  int finished = 0;
  int finishedAgain = 0;

  SourceRig() {
    GameObject* root = engine.CreateObject("jukebox");
    player = root->AddComponent<AudioSourcePlayer>();
    for (const auto& [name, length] : {std::pair{"a", 2.0}, std::pair{"b", 3.0}, std::pair{"c", 4.0}}) {
      outputs.push_back(MakeOutput(root, name, length));
    }
    gap = MakeOutput(root, "gap", 0.25);
    player->SetAudioSources(std::span<AudioSource* const>(outputs));
    // One counter is for reaching the end of the list, the other for a skip asked of a player that
    // has already finished. Both lambdas hold this, so the rig must stay where it was built.
    player->onFinish.AddListener([this] { ++finished; });
    player->isFinished.AddListener([this] { ++finishedAgain; });
  }

  AudioSource* MakeOutput(GameObject* root, const std::string& name, double length) {
    auto* output = engine.CreateObject(name, root)->AddComponent<AudioSource>();
    // With this left on, a source could start by itself and Playing() would no longer show just
    // what the player started.
    output->playOnAwake = false;
    output->SetClip(AudioClip::Make(name, length));
    return output;
  }
  void Frame() { engine.Frame(kStep); }
  void Frames(int count) { engine.RunFrames(count, kStep); }
  void UseGap() {
    player->UseSwitchTime(true);
    player->SetSwitchSource(gap);
  }
  // The names of the sources playing now.
  std::string Playing() const {
    // Names are joined, so two sources at once would read "ab" or "agap". Comparing with a single
    // name therefore also proves that nothing else sounds.
    std::string names;
    for (const AudioSource* output : outputs) {
      if (output->isPlaying()) names += output->clip()->name;
    }
    if (gap->isPlaying()) names += "gap";
    return names.empty() ? "none" : names;
  }
};

TEST(AudioSourcePlayer, InManualOrderEachEntryIsFollowedByTheNext) {
  SourceRig rig;
  rig.Frame();
  EXPECT_EQ(rig.player->index, 0);
  EXPECT_EQ(rig.Playing(), "a");

  // The frame that starts a source also advances it by one step. Frames 1 to 16 use up the 2 s of
  // a, and frame 17 starts b, which then stands at 0.125 s.
  rig.Frames(16);  // a ends after 2 s
  EXPECT_EQ(rig.player->index, 1);
  EXPECT_EQ(rig.Playing(), "b");
  EXPECT_DOUBLE_EQ(rig.outputs[1]->time(), kStep);
  EXPECT_TRUE(rig.player->canGo);

  // From frame 17 on, b takes 24 frames and c takes 32, together the 56 frames of 7 s, so the last
  // frame run here is the one that starts a again.
  rig.engine.RunFor(7.0, kStep);  // b and c end; repeat wraps to a
  EXPECT_EQ(rig.player->index, 0);
  EXPECT_EQ(rig.Playing(), "a");
}

TEST(AudioSourcePlayer, SetIndexStartsTheChosenEntryAndTheCurrentOneRestarts) {
  SourceRig rig;
  rig.Frames(4);
  rig.player->SetIndex(2);
  EXPECT_FALSE(rig.outputs[0]->isPlaying()) << "the current source stops at once";
  EXPECT_FALSE(rig.player->canGo);
  rig.Frame();
  EXPECT_EQ(rig.player->index, 2) << "not the entry after the chosen one";
  EXPECT_EQ(rig.Playing(), "c");

  rig.Frames(8);
  // Choosing the entry that is already playing is not ignored: c stood at 1.125 s after nine
  // frames and reads 0.125 s one frame after the call.
  rig.player->SetIndex(2);
  rig.Frame();
  EXPECT_EQ(rig.player->index, 2);
  EXPECT_EQ(rig.Playing(), "c");
  EXPECT_DOUBLE_EQ(rig.outputs[2]->time(), kStep);
}

TEST(AudioSourcePlayer, AFinishWaitsBeforeTheFirstEntryUntilRepeat) {
  struct Case {
    int from;
    bool forward;
  };
  // Leaving the list at either end, forward from entry 2 or backward from entry 0, has to give the
  // same state with index -1.
  for (const Case& c : {Case{2, true}, Case{0, false}}) {
    const std::string label = "from " + std::to_string(c.from) + (c.forward ? " forward" : " backward");
    SourceRig rig;
    rig.player->Repeat(false);
    rig.player->SetIndex(c.from);
    rig.Frame();
    c.forward ? rig.player->SkipForward() : rig.player->SkipBackward();
    rig.Frame();
    EXPECT_EQ(rig.player->index, -1) << label;
    EXPECT_EQ(rig.finished, 1) << label;
    EXPECT_EQ(rig.finishedAgain, 0) << label;
    EXPECT_EQ(rig.Playing(), "none") << label;
    EXPECT_NE(rig.outputs[c.from]->clip(), nullptr) << label << ": the sources keep their clips";

    rig.Frames(5);
    EXPECT_EQ(rig.finishedAgain, 0) << label << ": the player idles";
    // A skip after the finish is used up and reported through isFinished, but it moves nothing
    // while repeat is off.
    rig.player->SkipForward();
    rig.Frame();
    EXPECT_EQ(rig.player->index, -1) << label;
    EXPECT_EQ(rig.finishedAgain, 1) << label;
    EXPECT_FALSE(rig.player->skipForward) << label;

    // Turning repeat on is enough to start again at entry 0; no further skip is needed.
    rig.player->Repeat(true);
    rig.Frame();
    EXPECT_EQ(rig.player->index, 0) << label;
    EXPECT_EQ(rig.Playing(), "a") << label;
    EXPECT_FALSE(rig.player->_isFinished) << label;
  }
}

TEST(AudioSourcePlayer, InRandomOrderWithoutAGapTheFirstDrawWaitsForASkip) {
  SourceRig rig;
  rig.player->SetType(Type::Random);
  rig.Frames(5);
  EXPECT_EQ(rig.player->index, -1);
  EXPECT_EQ(rig.Playing(), "none");

  rig.player->SkipForward();
  rig.Frame();
  // The draw is random, so any entry will do, but the test must stop here on -1 because the index
  // is used as a subscript next.
  ASSERT_GE(rig.player->index, 0);
  EXPECT_TRUE(rig.outputs[static_cast<size_t>(rig.player->index)]->isPlaying());
  EXPECT_FALSE(rig.player->skipForward);
}

TEST(AudioSourcePlayer, TheGapSourceLoopsBetweenEntriesWhileTheEntriesRest) {
  SourceRig rig;
  rig.UseGap();
  rig.Frames(2);
  EXPECT_EQ(rig.Playing(), "gap") << "the gap comes before the first entry too";
  rig.engine.RunFor(1.0, kStep);
  ASSERT_EQ(rig.Playing(), "a");

  // The index moves to the next entry as soon as the gap begins, so during the gap it already
  // names b although b is still silent.
  rig.player->SkipForward();
  rig.Frames(2);
  EXPECT_EQ(rig.player->index, 1);
  EXPECT_EQ(rig.Playing(), "gap");
  EXPECT_TRUE(rig.gap->loop);
  rig.Frames(3);
  EXPECT_EQ(rig.Playing(), "b");
  EXPECT_TRUE(rig.gap->loop) << "stopping the gap leaves its loop on";
}

TEST(AudioSourcePlayer, PauseHoldsTheEntryOrTheGapAndResumesOnlyWhatWasHeld) {
  SourceRig rig;
  rig.UseGap();
  rig.Frames(2);
  ASSERT_EQ(rig.Playing(), "gap");
  rig.player->Pause();
  rig.Frames(3);
  EXPECT_TRUE(rig.gap->isPaused());
  rig.player->Play();
  rig.Frame();
  EXPECT_EQ(rig.Playing(), "gap");

  rig.engine.RunFor(1.0, kStep);
  ASSERT_EQ(rig.Playing(), "a");
  // The three paused frames must add nothing to the position, so after resuming it is just one
  // step further.
  const double position = rig.outputs[0]->time();
  rig.player->Pause();
  rig.Frames(3);
  EXPECT_TRUE(rig.outputs[0]->isPaused());
  rig.player->Play();
  rig.Frame();
  EXPECT_EQ(rig.Playing(), "a") << "the gap sound stays silent";
  EXPECT_DOUBLE_EQ(rig.outputs[0]->time(), position + kStep);
}

TEST(AudioSourcePlayer, AnUnusableSourceIsPassedOver) {
  SourceRig rig;
  rig.outputs[1]->gameObject()->SetActive(false);
  rig.Frames(18);
  EXPECT_EQ(rig.player->index, 2);
  EXPECT_EQ(rig.Playing(), "c");
}

TEST(AudioSourcePlayer, FastForwardActsOnTheCurrentSourceUntilItEnds) {
  SourceRig rig;
  rig.Frame();
  rig.player->FastForward();
  rig.Frame();
  EXPECT_FLOAT_EQ(rig.outputs[0]->pitch, 2.0f);
  // At least 0.25 s of a has been played, so at 0.25 s a frame the rest takes at most 7 of these 8
  // frames, and b starts at normal pitch.
  rig.engine.RunFor(1.0, kStep);  // the rest of a at double rate
  EXPECT_EQ(rig.Playing(), "b");
  EXPECT_FLOAT_EQ(rig.outputs[1]->pitch, 1.0f);
  EXPECT_FALSE(rig.player->fastForward);
}

}  // namespace
}  // namespace stunt
