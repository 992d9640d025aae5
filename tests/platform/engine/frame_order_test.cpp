#include <gtest/gtest.h>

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
  const Journal expected{"FixedUpdate", "physics", "posted", "Update",  "routine",
                         "timer",       "LateUpdate", "media", "destroy", "commit"};
  EXPECT_EQ(j, expected);
  engine.RemoveSystem(&system);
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

}  // namespace
}  // namespace stunt
