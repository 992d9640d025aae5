/*
 * Plays tweens on scene objects in fixed steps and checks positions, scales and alphas at known
 * fractions of the run. An animation is added, then driven by id through Play, Pause, Stop and
 * Restart, while engine frames move it along and onComplete reports its end. TweenFixture holds
 * one car with one Tween and counts completions; the clock, curve and id tests build their own
 * engine and objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace stunt {
namespace {

constexpr double kStep = 0.125;  // exact in binary, so frame sums hit durations exactly

struct TweenFixture : ::testing::Test {
  Engine engine;
  // The initialisers run in declaration order: car needs engine and tween needs car, so the three
  // must stay in this sequence.
  GameObject* car = engine.CreateObject("car");
  Tween* tween = car->AddComponent<Tween>();
  int completions = 0;

  void SetUp() override { engine.Frame(kStep); }

  // Returns the stored animation, not the local one moved from, so a caller can still set
  // relative, delay or loops on it before Play.
  Tween::Animation& AddMove(const std::string& id, Vector3 to, double duration = 1.0) {
    Tween::Animation move;
    move.id = id;
    move.kind = Tween::Kind::Move;
    move.to = to;
    move.duration = duration;
    move.ease = TweenEase::Linear;
    Tween::Animation& added = tween->Add(std::move(move));
    added.onComplete.AddListener([this] { ++completions; });
    return added;
  }
  float X() const { return car->transform().LocalPosition().x; }
};

TEST_F(TweenFixture, PlayRunsOnceCompletesOnceAndRestartReplaysFromTheSameStart) {
  car->transform().SetLocalPosition({2, 0, 0});
  // Relative makes 10 a distance: the run goes from 2 to 12 and passes 7 after four of its eight
  // frames.
  AddMove("jump", {10, 0, 0}).relative = true;

  EXPECT_EQ(tween->Play("jump"), 1);
  engine.RunFrames(4, kStep);
  EXPECT_FLOAT_EQ(X(), 7.0f);
  EXPECT_TRUE(tween->IsPlaying("jump"));
  engine.RunFrames(4, kStep);
  EXPECT_FLOAT_EQ(X(), 12.0f);
  EXPECT_TRUE(tween->IsComplete("jump"));
  EXPECT_EQ(completions, 1);

  engine.RunFrames(8, kStep);
  tween->Play("jump");  // a complete animation stays complete
  engine.RunFrames(8, kStep);
  EXPECT_FLOAT_EQ(X(), 12.0f);
  EXPECT_EQ(completions, 1);

  // Restart goes back to where the run began, not to where the object is,
  // so a relative animation does not pile up.
  tween->Restart("jump");
  EXPECT_FLOAT_EQ(X(), 2.0f);
  engine.RunFrames(4, kStep);
  // The cut-off run never reports, so completions ends at 2: the first full run and the last.
  tween->Restart("jump");  // mid-run as well
  EXPECT_FLOAT_EQ(X(), 2.0f);
  engine.RunFrames(8, kStep);
  EXPECT_FLOAT_EQ(X(), 12.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenFixture, PauseHoldsAndStopHaltsWithoutCompletingAndForgetsTheRun) {
  AddMove("slide", {8, 0, 0});
  tween->Play("slide");
  engine.RunFrames(4, kStep);
  EXPECT_FLOAT_EQ(X(), 4.0f);

  tween->Pause("slide");
  engine.RunFrames(4, kStep);
  EXPECT_FLOAT_EQ(X(), 4.0f);
  EXPECT_FALSE(tween->IsPlaying("slide"));
  // Play after Pause carries on at half way: six frames of eight in total give 0.75 * 8 = 6.
  tween->Play("slide");
  engine.RunFrames(2, kStep);
  EXPECT_FLOAT_EQ(X(), 6.0f);

  tween->Stop("slide");
  engine.RunFrames(8, kStep);
  EXPECT_FLOAT_EQ(X(), 6.0f);
  EXPECT_EQ(completions, 0);

  // The next run starts from where the object stood.
  tween->Play("slide");
  engine.RunFrames(4, kStep);
  // Stop dropped the old start and progress, so this run takes a full second from 6 to 8, with 7
  // at its middle.
  EXPECT_FLOAT_EQ(X(), 7.0f);
  engine.RunFrames(4, kStep);
  EXPECT_FLOAT_EQ(X(), 8.0f);
  EXPECT_EQ(completions, 1);
}

struct LoopCase {
  const char* name;
  int loops;
  Tween::LoopMode mode;
  double probeAt;  // seconds after Play
  float xAtProbe;
  double doneAt;  // < 0: never
  float endX;
};

TEST_F(TweenFixture, DelayAndLoopsEndWhereTheyShould) {
  // Times include the 0.5 s delay, and one loop lasts 0.5 s. Three restarts end at 0.5 + 3 * 0.5 =
  // 2.0; the probe at 1.25 falls 0.75 s into the motion, half way through the second loop, at x =
  // 2. The yoyo is then half way back, also at 2, and ends at 0 after 1.5 s.
  const std::vector<LoopCase> cases = {
      {"once", 1, Tween::LoopMode::Restart, 0.75, 2.0f, 1.0, 4.0f},
      {"three restarts", 3, Tween::LoopMode::Restart, 1.25, 2.0f, 2.0, 4.0f},
      {"yoyo there and back", 2, Tween::LoopMode::Yoyo, 1.25, 2.0f, 1.5, 0.0f},
      {"endless", -1, Tween::LoopMode::Yoyo, 1.25, 2.0f, -1.0, 0.0f},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left the car at its end position, and a run starts from wherever the car
    // stands.
    car->transform().SetLocalPosition({0, 0, 0});
    Tween::Animation& move = AddMove(c.name, {4, 0, 0}, 0.5);
    move.delay = 0.5;
    move.loops = c.loops;
    move.loopMode = c.mode;
    completions = 0;

    tween->Play(c.name);
    engine.RunFrames(3, kStep);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "still waiting out the delay";
    // Three frames are already spent: a probe at 1.25 s is frame 10, so 7 remain.
    engine.RunFrames(static_cast<int>(c.probeAt / kStep) - 3, kStep);
    EXPECT_FLOAT_EQ(X(), c.xAtProbe);

    engine.RunFrames(static_cast<int>(20.0 / kStep), kStep);
    if (c.doneAt < 0) {
      EXPECT_TRUE(tween->IsPlaying(c.name));
      EXPECT_EQ(completions, 0);
      tween->Stop(c.name);
      continue;
    }
    EXPECT_FLOAT_EQ(X(), c.endX);
    EXPECT_EQ(completions, 1);
    // Restart waits out the delay again, so the run ends doneAt seconds from here: for the first
    // case the completion comes in frame 8 and not in frame 7.
    tween->Restart(c.name);
    engine.RunFrames(static_cast<int>(c.doneAt / kStep) - 1, kStep);
    EXPECT_EQ(completions, 1) << "not done one frame early";
    engine.Frame(kStep);
    EXPECT_EQ(completions, 2);
  }
}

TEST(TweenClock, GameTimeStandsAtClockSpeedZeroWhileRealTimeGoesOn) {
  Engine engine;
  auto* gameTimed = engine.CreateObject("hud")->AddComponent<Tween>();
  auto* realTimed = engine.CreateObject("pause panel")->AddComponent<Tween>();
  for (Tween* tween : {gameTimed, realTimed}) {
    Tween::Animation grow;
    grow.id = "grow";
    grow.kind = Tween::Kind::Scale;
    grow.to = {2, 2, 2};
    grow.duration = 1.0;
    grow.realTime = tween == realTimed;
    tween->Add(std::move(grow));
  }
  engine.Frame(kStep);
  engine.clock().SetTimeScale(0.0f);
  gameTimed->Play("grow");
  realTimed->Play("grow");
  // Eight frames are one second of real time, but no game time passes at scale 0.
  engine.RunFrames(8, kStep);
  EXPECT_TRUE(realTimed->IsComplete("grow"));
  EXPECT_FLOAT_EQ(realTimed->transform().LocalScale().x, 2.0f);
  EXPECT_FLOAT_EQ(gameTimed->transform().LocalScale().x, 1.0f);
  // Time standing still is not a pause: the animation counts as playing and needs its whole second
  // later.
  EXPECT_TRUE(gameTimed->IsPlaying("grow"));

  engine.clock().SetTimeScale(1.0f);
  engine.RunFrames(8, kStep);
  EXPECT_TRUE(gameTimed->IsComplete("grow"));
}

TEST_F(TweenFixture, FadeDrivesACanvasGroupOrElseAnImageAndNeedsOne) {
  auto fade = [](Tween& on) {
    Tween::Animation out;
    out.id = "fade";
    out.kind = Tween::Kind::Fade;
    out.toAlpha = 0.25f;
    out.duration = 0.5;
    out.ease = TweenEase::Linear;
    on.Add(std::move(out));
  };
  GameObject* panel = engine.CreateObject("panel");
  auto* group = panel->AddComponent<CanvasGroup>();
  auto* panelImage = panel->AddComponent<Image>();
  GameObject* icon = engine.CreateObject("icon");
  auto* iconImage = icon->AddComponent<Image>();
  for (GameObject* o : {panel, icon}) {
    fade(*o->AddComponent<Tween>());
    o->GetComponent<Tween>()->Play("fade");
  }
  engine.RunFrames(2, kStep);
  // Half way from 1 to 0.25 is 1 - 0.75 / 2 = 0.625.
  EXPECT_FLOAT_EQ(group->alpha(), 0.625f);
  EXPECT_FLOAT_EQ(iconImage->color.a, 0.625f);
  engine.RunFrames(2, kStep);
  EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(panelImage->color.a, 1.0f) << "the group fades, not the image below it";
  EXPECT_FLOAT_EQ(iconImage->color.a, 0.25f);

  LogCapture log;
  fade(*tween);
  tween->Play("fade");
  EXPECT_FALSE(tween->IsPlaying("fade"));
  EXPECT_TRUE(log.ContainsSubstring("Tween on 'car': fade 'fade' needs a CanvasGroup or an Image"));
  EXPECT_EQ(tween->Play("missing"), 0);
  EXPECT_TRUE(log.ContainsSubstring("no animation 'missing' to play"));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST_F(TweenFixture, PunchSwingsAndComesBackToItsStart) {
  car->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  Tween::Animation punch;
  punch.id = "bump";
  punch.kind = Tween::Kind::PunchScale;
  // For a punch, to is the size of the swing and not a goal; the zero keeps z still.
  punch.to = {0.5f, 0.5f, 0.0f};
  punch.duration = 1.0;
  punch.vibrato = 2;
  tween->Add(std::move(punch));
  tween->Play("bump");

  float furthest = 0.0f;
  // Seven of the eight frames, so the swing is measured before the last frame puts the scale back.
  for (int i = 0; i < 7; ++i) {
    engine.Frame(kStep);
    furthest = std::max(furthest, std::abs(car->transform().LocalScale().x - 1.5f));
    EXPECT_FLOAT_EQ(car->transform().LocalScale().z, 1.5f);
  }
  EXPECT_GT(furthest, 0.2f);
  engine.Frame(kStep);
  EXPECT_FLOAT_EQ(car->transform().LocalScale().x, 1.5f);
  EXPECT_TRUE(tween->IsComplete("bump"));
}

TEST(TweenEaseCurves, EveryCurveRunsFromZeroToOneAndTweensFollowIt) {
  const std::vector<TweenEase> all = {TweenEase::Linear,     TweenEase::InQuad,    TweenEase::OutQuad,
                                      TweenEase::InOutQuad,  TweenEase::InCubic,   TweenEase::OutCubic,
                                      TweenEase::InOutCubic, TweenEase::InOutSine, TweenEase::OutBack};
  for (const TweenEase ease : all) {
    SCOPED_TRACE(static_cast<int>(ease));
    EXPECT_NEAR(EaseProgress(ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseProgress(ease, 1.0f), 1.0f, 1e-6f);
    // Clamping applies to the progress put in; the result may leave the range, as OutBack does
    // below.
    EXPECT_NEAR(EaseProgress(ease, 1.5f), 1.0f, 1e-6f) << "clamped";
  }
  EXPECT_FLOAT_EQ(EaseProgress(TweenEase::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(EaseProgress(TweenEase::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EaseProgress(TweenEase::InOutQuad, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(EaseProgress(TweenEase::InOutSine, 0.5f), 0.5f);
  EXPECT_GT(EaseProgress(TweenEase::OutBack, 0.8f), 1.0f);

  Engine engine;
  auto* tween = engine.CreateObject("ramp")->AddComponent<Tween>();
  // Kind and duration stay at their defaults, a move over one second as the result shows: half
  // time gives 0.5 * 0.5 * 4 = 1.
  Tween::Animation rise;
  rise.id = "rise";
  rise.to = {0, 4, 0};
  rise.ease = TweenEase::InQuad;
  tween->Add(std::move(rise));
  tween->Play("rise");
  engine.RunFrames(4, kStep);
  EXPECT_FLOAT_EQ(tween->transform().LocalPosition().y, 1.0f);
}

TEST(TweenById, AutoPlayAllIdsAndRestartByIdAcrossActiveObjects) {
  Engine engine;
  auto makeTween = [&engine](const std::string& name, const std::vector<std::string>& ids) {
    auto* tween = engine.CreateObject(name)->AddComponent<Tween>();
    for (const std::string& id : ids) {
      Tween::Animation spin;
      spin.id = id;
      spin.kind = Tween::Kind::Rotate;
      spin.to = {0, 0, 360};
      spin.relative = true;
      tween->Add(std::move(spin));
    }
    return tween;
  };
  Tween* car = makeTween("car", {"flip", "roll"});
  // Set after adding, but early enough for the first frame to start it.
  car->Find("roll")->autoPlay = true;
  Tween* model = makeTween("cut-scene car", {"flip"});
  Tween* hidden = makeTween("hidden car", {"flip"});
  // Hidden before the first frame, so its flip is left out of the count of 2 below.
  hidden->gameObject()->SetActive(false);
  engine.Frame(kStep);
  EXPECT_TRUE(car->IsPlaying("roll"));
  EXPECT_FALSE(car->IsPlaying("flip"));

  EXPECT_EQ(Tween::RestartAllWithId("flip"), 2);
  EXPECT_TRUE(car->IsPlaying("flip"));
  EXPECT_TRUE(model->IsPlaying("flip"));
  EXPECT_FALSE(hidden->IsPlaying("flip"));

  car->PauseAll();
  EXPECT_FALSE(car->IsPlaying("flip") || car->IsPlaying("roll"));
  car->PlayAll();
  EXPECT_TRUE(car->IsPlaying("flip") && car->IsPlaying("roll"));
  car->StopAll();
  EXPECT_FALSE(car->IsPlaying("flip") || car->IsPlaying("roll"));

  LogCapture log;
  // An id that matches nothing is a warning here, while Play on a single Tween logs it as an
  // error.
  EXPECT_EQ(Tween::PlayAllWithId("wheelie"), 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace stunt
