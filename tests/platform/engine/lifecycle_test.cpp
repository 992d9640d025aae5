/*
 * Checks when the engine calls each hook in the life of a component, and when content that is
 * built on demand comes into being. Recorders write lines such as "r.Awake" into a journal, which
 * the tests compare after each change. Awake and OnEnable come as soon as an object is active and
 * whole, without waiting for a frame, whereas Start waits for the next frame and comes before the
 * first Update. Several tests therefore look at the journal both before and after a Frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "recorder.h"

namespace stunt {
namespace {

using testing::Recorder;
using Journal = std::vector<std::string>;

TEST(LifecycleTest, SceneObjectsWakeEnableStartThenUpdate) {
  Engine engine;
  Journal j;
  // Add only registers the function. It runs inside the Frame that follows LoadScene, and the new
  // object goes from Awake to LateUpdate in that same frame.
  engine.catalog().Add("A", [&](Engine& e) {
    GameObject* o = e.CreateObject("o");
    o->AddComponent<Recorder>(&j, "r");
    // Nothing wakes while the scene is being built.
    EXPECT_TRUE(j.empty());
  });
  engine.LoadScene("A");
  EXPECT_TRUE(j.empty());  // the switch happens next frame
  engine.Frame();
  EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
  EXPECT_EQ(engine.ActiveSceneName(), "A");
}

// Awake comes once in a component's life, OnEnable and OnDisable with each change of activity.
// They are called inside SetActive, so the journal is complete as soon as it returns.
TEST(LifecycleTest, InactiveObjectWakesOnFirstActivationAndEnablesEachTime) {
  Engine engine;
  Journal j;
  GameObject* parent = engine.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = engine.CreateObject("child", parent);
  child->AddComponent<Recorder>(&j, "c");
  EXPECT_TRUE(j.empty());
  // The child's own switch was never touched; only the hidden parent keeps it inactive in the
  // hierarchy.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  // No frame has run yet, so Start is still due after two enables. It must come once, not once for
  // each of them.
  engine.Frame();
  EXPECT_EQ(std::count(j.begin(), j.end(), "c.Start"), 1);
}

TEST(LifecycleTest, ContentBuiltOnDemandAppearsOnceWhenFirstActivatedAndWakesWithIt) {
  // How the object comes to be active in the hierarchy: by itself, or through a parent.
  struct Case {
    const char* name;
    bool throughParent;
  };
  for (const Case& c : {Case{"itself", false}, Case{"through its parent", true}}) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Journal j;
    int builds = 0;
    GameObject* holder = engine.CreateObject("holder");
    GameObject* level = engine.CreateObject("level", holder);
    (c.throughParent ? holder : level)->SetActive(false);
    // This one sits on the level itself and is there before any content, yet it too must wait
    // until the content has been built.
    level->AddComponent<Recorder>(&j, "own");
    // The level is off here, so the function is kept and called later, inside SetActive(true).
    // What it captures by reference has to live until then.
    level->SetContentBuild([&](GameObject& self) {
      ++builds;
      // Built with the object still off: nothing wakes before the content is whole.
      EXPECT_FALSE(self.activeInHierarchy());
      GameObject* part = engine.CreateObject("part", &self);
      part->AddComponent<Recorder>(&j, "part");
      // A child that the build switches off stays off when the level comes on, so it is counted as
      // a child but not active.
      engine.CreateObject("hidden", &self)->SetActive(false);
      EXPECT_TRUE(j.empty());
    });
    EXPECT_EQ(level->ChildCount(), 0);
    (c.throughParent ? holder : level)->SetActive(true);
    EXPECT_EQ(builds, 1);
    // The level's own component wakes before those of its content, and each gets Awake and
    // OnEnable together rather than all the Awakes coming first.
    EXPECT_EQ(j, (Journal{"own.Awake", "own.OnEnable", "part.Awake", "part.OnEnable"}));
    ASSERT_EQ(level->ChildCount(), 2);
    EXPECT_TRUE(level->Child(0)->activeInHierarchy());
    EXPECT_FALSE(level->Child(1)->activeInHierarchy());
    // Shown again: the content is the same, not built twice.
    (c.throughParent ? holder : level)->SetActive(false);
    (c.throughParent ? holder : level)->SetActive(true);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(level->ChildCount(), 2);
    EXPECT_FALSE(level->ContentPending());
  }
}

// BuildContent separates building from showing: the children are made while the level is off, and
// a later activation only has to wake them.
TEST(LifecycleTest, ContentBuiltAheadStaysOffAndIsNotBuiltAgain) {
  Engine engine;
  Journal j;
  int builds = 0;
  GameObject* level = engine.CreateObject("level");
  level->SetActive(false);
  level->SetContentBuild([&](GameObject& self) {
    ++builds;
    engine.CreateObject("part", &self)->AddComponent<Recorder>(&j, "part");
  });
  level->BuildContent();
  // Nothing is pending any more, so a second call must do nothing.
  level->BuildContent();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(level->ChildCount(), 1);
  EXPECT_FALSE(level->activeInHierarchy());
  EXPECT_TRUE(j.empty());
  level->SetActive(true);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(j, (Journal{"part.Awake", "part.OnEnable"}));

  // Given to an object already on, the content is built at once.
  GameObject* shown = engine.CreateObject("shown");
  // No later activation would come to trigger the build, as this object is already active, so it
  // happens inside this call.
  shown->SetContentBuild([&](GameObject& self) { engine.CreateObject("part", &self); });
  EXPECT_EQ(shown->ChildCount(), 1);
}

TEST(LifecycleTest, ContentBuiltLateTakesThePlaceItWouldHaveHadBuiltWithTheScene) {
  // Two holders of content built on demand, one inside the other's content,
  // with objects and components made before and after them: built late (in
  // either order) or with the scene, the object order, the class lookups and
  // the frame hooks meet everything in the same order.
  enum class When { WithTheScene, InnerFirst, OuterFirst };
  // What one run looks like from outside: the order of all objects, the Update lines of one frame,
  // and the owner of the Recorder that a class lookup meets first.
  struct Seen {
    std::vector<std::string> objects;
    Journal updates;
    std::string firstRecorderOwner;
  };
  // Makes the same nine objects in each mode; only the moment at which the two fill functions run
  // differs. The run with everything built at once serves as the model for the other two.
  const auto play = [](When when) {
    Engine engine;
    Journal j;
    const auto recorded = [&](const char* name, GameObject* parent) {
      GameObject* o = engine.CreateObject(name, parent);
      o->AddComponent<Recorder>(&j, name);
      return o;
    };
    recorded("before", nullptr);
    GameObject* outer = engine.CreateObject("outer");
    // Set by fillOuter, so in the late modes it stays null until the outer content has been built.
    GameObject* inner = nullptr;
    const auto fillInner = [&](GameObject& self) {
      recorded("innerPart", &self);
      recorded("innerSecond", &self);
    };
    const auto fillOuter = [&](GameObject& self) {
      recorded("outerPart", &self);
      inner = engine.CreateObject("inner", &self);
      if (when == When::WithTheScene) {
        fillInner(*inner);
      } else {
        inner->SetActive(false);
        inner->SetContentBuild(fillInner);
      }
      // In the late modes this object is made before the inner content, yet it must be listed
      // after innerSecond.
      recorded("outerLast", &self);
    };
    if (when == When::WithTheScene) {
      fillOuter(*outer);
    } else {
      outer->SetActive(false);
      outer->SetContentBuild(fillOuter);
    }
    // In the late modes outer is still empty here. Its content must later go in front of these two
    // objects rather than at the end.
    recorded("after", nullptr);
    recorded("afterChild", engine.FindByName("after"));
    engine.Frame();
    if (when != When::WithTheScene) {
      // Only the outer content is there yet; the inner one waits inside it.
      outer->BuildContent();
      if (when == When::InnerFirst) {
        // outer is still off, so inner does not become active in the hierarchy by this. The next
        // line builds its content explicitly, before anything is shown.
        inner->SetActive(true);
        inner->BuildContent();
        outer->SetActive(true);
      } else {
        // Here inner is still switched off when outer comes on, so its content has to wait for the
        // next line.
        outer->SetActive(true);
        inner->SetActive(true);
      }
    }
    // Lets the components just woken start. The journal is cleared after it, so the updates read
    // below come from one ordinary frame.
    engine.Frame();
    j.clear();
    engine.Frame();
    Seen seen;
    for (const auto& o : engine.Objects()) seen.objects.push_back(o->name());
    for (const std::string& line : j) {
      if (line.ends_with(".Update")) seen.updates.push_back(line);
    }
    if (auto* first = engine.FindComponent<Recorder>()) seen.firstRecorderOwner = first->gameObject()->name();
    return seen;
  };
  const Seen eager = play(When::WithTheScene);
  EXPECT_EQ(eager.objects, (std::vector<std::string>{"before", "outer", "outerPart", "inner", "innerPart",
                                                     "innerSecond", "outerLast", "after", "afterChild"}));
  EXPECT_EQ(eager.updates, (Journal{"before.Update", "outerPart.Update", "innerPart.Update", "innerSecond.Update",
                                    "outerLast.Update", "after.Update", "afterChild.Update"}));
  for (When when : {When::InnerFirst, When::OuterFirst}) {
    const Seen late = play(when);
    EXPECT_EQ(late.objects, eager.objects);
    EXPECT_EQ(late.updates, eager.updates);
    // "before" was the first object made, so late content must not come ahead of it in the lookup.
    EXPECT_EQ(late.firstRecorderOwner, "before");
  }
}

TEST(LifecycleTest, DisabledComponentGetsNoFrameHooksAndStartWaitsForEnable) {
  Engine engine;
  Journal j;
  GameObject* o = engine.CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j, "r");
  // AddComponent has already woken the component, as its object is active. Disabling it now holds
  // back Start and the updates, and enabling it again must not bring a second Awake.
  r->SetEnabled(false);
  engine.RunFrames(3);
  EXPECT_EQ(r->updates, 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Start"), 0);
  r->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Start"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Awake"), 1);
}

TEST(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    Journal* j = nullptr;
    // Limits the spawning to one component; otherwise each Update would add another.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      gameObject()->AddComponent<Recorder>(j, "late");
    }
  };
  Engine engine;
  Journal j;
  engine.CreateObject("o")->AddComponent<Spawner>()->j = &j;
  engine.Frame();
  // Both lines were written inside AddComponent, in the middle of the update pass. Start and
  // Update do not follow in that frame.
  EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));
  engine.Frame();
  ASSERT_GE(j.size(), 4u);
  EXPECT_EQ(j[2], "late.Start");
  EXPECT_LT(std::find(j.begin(), j.end(), "late.Start"), std::find(j.begin(), j.end(), "late.Update"));
}

// An exception from a hook is caught by the engine and logged with the name of the hook, the name
// of the object and the exception's text.
TEST(LifecycleTest, FailingHookIsReportedAndOthersStillRun) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  Engine engine;
  LogCapture log;
  Journal j;
  engine.CreateObject("bad")->AddComponent<Thrower>();
  auto* r = engine.CreateObject("good")->AddComponent<Recorder>(&j, "r");
  // "bad" was created first, so it throws before "good" gets its turn. The second frame shows that
  // the loop also goes on afterwards.
  engine.RunFrames(2);
  EXPECT_EQ(r->updates, 2);
  EXPECT_TRUE(log.ContainsSubstring("Update on 'bad' failed: boom"));
}

TEST(LifecycleTest, ApplicationPauseReachesActiveComponents) {
  Engine engine;
  Journal j;
  engine.CreateObject("o")->AddComponent<Recorder>(&j, "r");
  GameObject* off = engine.CreateObject("off");
  off->AddComponent<Recorder>(&j, "off");
  // Hidden after it was added, so this component is awake and misses the pause only because it is
  // inactive.
  off->SetActive(false);
  engine.Frame();
  j.clear();
  engine.SetApplicationPaused(true);
  // A repeated call with the same value changes nothing, so the journal holds one Pause and not
  // two.
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  EXPECT_EQ(j, (Journal{"r.Pause", "r.Resume"}));
}

}  // namespace
}  // namespace stunt
