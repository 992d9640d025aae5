#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/engine/engine.h"
#include "recorder.h"

namespace stunt {
namespace {

using Journal = std::vector<std::string>;

class StageProbe : public Component {
 public:
  explicit StageProbe(Journal* j) : j_(j) {}
  void Start() override {
    StartRoutine(Loop());
    InvokeRepeating("tick", 0.0, 1.0, [this] { j_->push_back("timer"); });
  }
  void FixedUpdate() override { j_->push_back("FixedUpdate"); }
  void Update() override {
    j_->push_back("Update");
    engine().Post([j = j_] { j->push_back("posted"); });
    GameObject* doomed = engine().CreateObject("doomed");
    doomed->AddComponent<testing::Recorder>(nullptr, "d");
    struct DestroyProbe : Component {
      Journal* j;
      explicit DestroyProbe(Journal* jj) : j(jj) {}
      void OnDestroy() override { j->push_back("destroy"); }
    };
    doomed->AddComponent<DestroyProbe>(j_);
    engine().Destroy(doomed);
  }
  void LateUpdate() override { j_->push_back("LateUpdate"); }

 private:
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      j_->push_back("routine");
    }
  }
  Journal* j_;
};

class StageSystem : public EngineSystem {
 public:
  explicit StageSystem(Journal* j) : j_(j) {}
  void FixedStep(double) override { j_->push_back("physics"); }
  void AdvanceMedia(double, double) override { j_->push_back("media"); }
  void EndOfFrame() override { j_->push_back("commit"); }

 private:
  Journal* j_;
};

TEST(FrameOrderTest, StagesRunInTheDocumentedOrder) {
  Engine engine;
  Journal j;
  StageSystem system(&j);
  engine.AddSystem(&system);
  engine.CreateObject("probe")->AddComponent<StageProbe>(&j);
  engine.Frame(0.02);  // first frame: Start, Update...
  j.clear();
  engine.Frame(0.02);
  const Journal expected{"FixedUpdate", "physics",    "posted", "Update",  "routine",
                         "timer",       "LateUpdate", "media",  "destroy", "commit"};
  EXPECT_EQ(j, expected);
  engine.RemoveSystem(&system);
}

// Systems get their fixed step every step, unless they keep the base one (they
// leave the list, and still see every other stage) or every system with one is
// idle while no component has a fixed update: then the steps are taken and
// nothing runs, until a system has work or a component with a fixed update comes.
TEST(FrameOrderTest, SystemsGetEveryFixedStepUnlessTheyHaveNoneOrAllAreIdle) {
  struct Stepping : EngineSystem {
    int steps = 0;
    int frames = 0;
    bool idle = false;
    void FixedStep(double) override { ++steps; }
    bool FixedStepIdle() const override { return idle; }
    void EndOfFrame() override { ++frames; }
  };
  struct Plain : EngineSystem {
    int frames = 0;
    void EndOfFrame() override { ++frames; }
  };
  struct Fixed : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  Engine engine;
  Stepping stepping;
  Plain plain;
  engine.AddSystem(&plain);
  engine.AddSystem(&stepping);
  engine.RunFrames(10, 0.02);
  EXPECT_EQ(stepping.steps, 10);
  EXPECT_EQ(plain.frames, 10);

  stepping.idle = true;
  engine.RunFrames(10, 0.02);
  EXPECT_EQ(stepping.steps, 10);  // idle, and no component steps
  EXPECT_EQ(stepping.frames, 20);

  auto* fixed = engine.CreateObject("fixed")->AddComponent<Fixed>();
  engine.Frame(0.0);  // Start
  engine.RunFrames(10, 0.02);
  EXPECT_EQ(fixed->fixed, 10);
  EXPECT_EQ(stepping.steps, 20);  // a component steps, so the systems do too

  engine.Destroy(fixed->gameObject());
  engine.Frame(0.0);
  engine.RunFrames(5, 0.02);
  EXPECT_EQ(stepping.steps, 20);
  stepping.idle = false;
  engine.Frame(0.1);  // five steps in one frame
  EXPECT_EQ(stepping.steps, 25);
  EXPECT_EQ(plain.frames, stepping.frames);
  engine.RemoveSystem(&stepping);
  engine.RemoveSystem(&plain);
}

TEST(FrameOrderTest, FixedStepsFollowAccumulatedGameTime) {
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  Engine engine;
  auto* c = engine.CreateObject("o")->AddComponent<Counter>();
  engine.Frame(0.0);  // Start
  engine.RunFrames(60, 1.0 / 60.0);
  EXPECT_EQ(c->fixed, 50);
  engine.clock().SetTimeScale(0.1f);
  engine.RunFrames(60, 1.0 / 60.0);
  EXPECT_EQ(c->fixed, 55);
  engine.clock().SetTimeScale(0.0f);
  engine.RunFrames(60, 1.0 / 60.0);
  EXPECT_EQ(c->fixed, 55);
  engine.clock().SetTimeScale(1.0f);
  engine.Frame(0.1);  // one long frame holds five steps
  EXPECT_EQ(c->fixed, 60);
}

// A check that runs when a time comes, among other posted actions: sleeping in
// the queue with PostAsleep gives the journal an action that posts itself again
// every frame it is early gives, also when the time is brought forward while it
// sleeps and on frames with nothing else posted.
Journal PlayDueCheck(bool asleep) {
  Engine engine;
  Journal j;
  std::atomic<double> wake{0.4};
  const auto note = [&engine, &j](const std::string& what) {
    j.push_back(std::to_string(engine.clock().FrameCount()) + " " + what);
  };
  struct Traffic : Component {
    std::function<void(const std::string&)> note;
    void Update() override {
      const uint64_t frame = engine().clock().FrameCount();
      if (frame % 3 == 0) return;  // some frames post nothing
      engine().Post([this] { note("u"); });
      if (frame % 2 == 0) engine().Post([this] { engine().Post([this] { note("chained"); }); });
    }
  };
  engine.CreateObject("traffic")->AddComponent<Traffic>()->note = note;
  std::function<void()> check = [&] {
    if (wake.load() > engine.clock().RealTime() + 1e-9) {
      if (asleep) {
        engine.PostAsleep(check, wake);
      } else {
        engine.Post(check);
      }
      return;
    }
    note("check");
    wake.store(wake.load() + 0.25);
    engine.Post(check);
  };
  engine.Frame(0.05);
  engine.Post(check);
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 14) wake.store(0.6);  // brought forward while it sleeps
    engine.Frame(0.05);
  }
  return j;
}

TEST(FrameOrderTest, AnActionAsleepKeepsThePlaceOfOneThatPostsItselfAgain) {
  const Journal reposting = PlayDueCheck(false);
  EXPECT_EQ(PlayDueCheck(true), reposting);
  Journal checks;
  for (const std::string& line : reposting) {
    if (line.ends_with("check")) checks.push_back(line);
  }
  EXPECT_EQ(checks,
            (Journal{"8 check", "13 check", "16 check", "17 check", "22 check", "27 check", "32 check", "37 check"}));
}

TEST(FrameOrderTest, PostedActionsRunOnTheNextFrameEvenFromAnotherThread) {
  Engine engine;
  int ran = 0;
  std::thread worker([&] { engine.Post([&] { ++ran; }); });
  worker.join();
  EXPECT_EQ(ran, 0);
  engine.Frame();
  EXPECT_EQ(ran, 1);
  engine.Frame();
  EXPECT_EQ(ran, 1);
}

TEST(FrameOrderTest, InTheBackgroundNothingOfTheGameRunsAndTheReturnStepIsCapped) {
  struct Probe : Component {
    int updates = 0;
    int timers = 0;
    double lastStep = 0.0;
    void Update() override {
      ++updates;
      lastStep = engine().clock().DeltaTime();
    }
  };
  Engine engine;
  auto* probe = engine.CreateObject("o")->AddComponent<Probe>();
  engine.Frame(1.0 / 60.0);
  probe->Invoke("tick", 0.5, [probe] { ++probe->timers; });
  int posted = 0;
  engine.Post([&posted] { ++posted; });
  const double gameBefore = engine.clock().GameTime();
  const double realBefore = engine.clock().RealTime();
  const int updatesBefore = probe->updates;

  engine.SetApplicationPaused(true);
  engine.RunFrames(600, 1.0 / 60.0);  // ten seconds away
  EXPECT_EQ(probe->updates, updatesBefore);
  EXPECT_EQ(probe->timers, 0);
  EXPECT_EQ(posted, 0);
  EXPECT_DOUBLE_EQ(engine.clock().GameTime(), gameBefore);
  EXPECT_NEAR(engine.clock().RealTime(), realBefore + 10.0, 1e-6);

  // Back: one frame whose step is the time away, capped; then ordinary frames.
  engine.SetApplicationPaused(false);
  engine.Frame(1.0 / 60.0);
  EXPECT_EQ(posted, 1);
  EXPECT_DOUBLE_EQ(probe->lastStep, Clock::kMaxStepAfterAway);
  EXPECT_NEAR(engine.clock().GameTime(), gameBefore + Clock::kMaxStepAfterAway, 1e-9);
  EXPECT_NEAR(engine.clock().RealTime(), realBefore + 10.0 + 1.0 / 60.0, 1e-6);
  EXPECT_EQ(probe->timers, 0);  // 0.33 s of the 0.5 s timer's game time have passed
  engine.RunFor(0.2);
  EXPECT_EQ(probe->timers, 1);
  EXPECT_NEAR(probe->lastStep, 1.0 / 60.0, 1e-9);

  // A short absence gives its own length, not the cap.
  engine.SetApplicationPaused(true);
  engine.RunFrames(6, 1.0 / 60.0);
  engine.SetApplicationPaused(false);
  engine.Frame(1.0 / 60.0);
  EXPECT_NEAR(probe->lastStep, 7.0 / 60.0, 1e-9);
}

}  // namespace
}  // namespace stunt
