/*
 * Checks how objects are created, found, ordered and destroyed, and what handles read once their
 * object is gone. Destroy only marks its target; the removal comes at the end of the next Frame,
 * after the target has had its last updates, and from then on a Ref to it reads null. The tests
 * therefore run a Frame between asking for a removal and checking it. The later ones cover scene
 * changes, prefabs and the parent and child links.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "recorder.h"

namespace stunt {
namespace {

using testing::Recorder;
using Journal = std::vector<std::string>;

TEST(ObjectsTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNullAfter) {
  Engine engine;
  Journal j;
  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = engine.CreateObject("child", parent);
  auto* r = child->AddComponent<Recorder>(&j, "c");
  // One handle to the object that is destroyed and one to a component of its child: both must turn
  // null, since the whole subtree goes.
  Ref<GameObject> parentRef(parent);
  Ref<Recorder> recorderRef(r);
  engine.Frame();
  j.clear();

  engine.Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there during the frame
  EXPECT_TRUE(parent->IsPendingDestroy());
  engine.Frame(0.0);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recorderRef);
  // Only the parent was passed to Destroy, so a count of zero shows that the child went with it.
  EXPECT_EQ(engine.ObjectCount(), 0u);
  // It still got its last frame, then OnDisable and OnDestroy.
  EXPECT_EQ(j, (Journal{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

// Reads, as it is destroyed, whether a component of an object destroyed
// earlier in the same frame is still there.
class Witness : public Component {
 public:
  Witness(std::vector<std::string>* journal, Ref<Component> watched) : journal_(journal), watched_(watched) {}
  void OnDisable() override {
    // The handle is tested while the hook runs, so the text records what existed at that very
    // moment, not at the end of the frame.
    journal_->push_back(std::string("witness.OnDisable sees ") + (watched_ ? "it" : "null"));
  }
  void OnDestroy() override {
    journal_->push_back(std::string("witness.OnDestroy sees ") + (watched_ ? "it" : "null"));
  }

 private:
  std::vector<std::string>* journal_;
  Ref<Component> watched_;
};

TEST(ObjectsTest, ObjectsDestroyedTogetherGoOneByOneInTheOrderAsked) {
  Engine engine;
  Journal j;
  GameObject* first = engine.CreateObject("first");
  auto* watched = engine.CreateObject("child", first)->AddComponent<Recorder>(&j, "first.child");
  // Added after the child's component, yet its hooks come first in the journal: within a subtree
  // the order goes from parent to child, not by the age of the components. OnDisable reaches the
  // whole subtree before the first OnDestroy.
  first->AddComponent<Recorder>(&j, "first");
  GameObject* second = engine.CreateObject("second");
  second->AddComponent<Witness>(&j, Ref<Component>(watched));
  GameObject* kept = engine.CreateObject("kept");
  engine.Frame();
  j.clear();

  engine.Destroy(first);
  engine.Destroy(second);
  engine.Frame(0.0);
  // Removes the Update and LateUpdate lines alike, as both end in "Update", and leaves those of
  // the removal.
  std::erase_if(j, [](const std::string& e) { return e.ends_with("Update"); });
  // The first subtree is gone for every handle before the second one's hooks run.
  EXPECT_EQ(j, (Journal{"first.OnDisable", "first.child.OnDisable", "first.OnDestroy", "first.child.OnDestroy",
                        "witness.OnDisable sees null", "witness.OnDestroy sees null"}));
  ASSERT_EQ(engine.ObjectCount(), 1u);
  EXPECT_EQ(engine.Objects().front().get(), kept);
  // "kept" carries no component, so the lookup must find nothing; a destroyed component must not
  // turn up here.
  EXPECT_EQ(engine.FindComponentByClass("Component"), nullptr);
}

// A handle holds an index and a generation. With the index alone, the old handle would now lead to
// the second object.
TEST(ObjectsTest, HandleOfAReusedSlotStaysNull) {
  Engine engine;
  GameObject* first = engine.CreateObject("first");
  Ref<GameObject> old(first);
  engine.Destroy(first);
  engine.Frame();
  GameObject* second = engine.CreateObject("second");
  EXPECT_EQ(second->HandleIndex(), old.RawIndex());  // the slot is reused...
  EXPECT_EQ(old.Get(), nullptr);                     // ...under a new generation
}

TEST(ObjectsTest, DestroyingOneComponentLeavesTheObject) {
  Engine engine;
  Journal j;
  GameObject* o = engine.CreateObject("o");
  auto* a = o->AddComponent<Recorder>(&j, "a");
  auto* b = o->AddComponent<Recorder>(&j, "b");
  engine.Frame();
  engine.Destroy(a);
  engine.Frame();
  EXPECT_EQ(o->GetComponents<Recorder>(), std::vector<Recorder*>{b});
  // Updated in both frames: the removal of its neighbour costs it neither a frame nor its place on
  // the object.
  EXPECT_EQ(b->updates, 2);
}

TEST(ObjectsTest, FindWithTagSeesActiveObjectsOfAllLoadedScenes) {
  Engine engine;
  engine.catalog().Add("A", [](Engine& e) { e.CreateObject("in scene")->SetTag("media"); });
  GameObject* service = engine.CreateObject("service");
  service->SetTag("service");
  // Keeps the service through the switch to scene A, so that both tags can be looked up
  // afterwards.
  engine.DontDestroyOnLoad(service);
  engine.LoadScene("A");
  engine.Frame();
  ASSERT_NE(engine.FindWithTag("media"), nullptr);
  EXPECT_EQ(engine.FindWithTag("service"), service);
  // The object still exists after this, but the lookup passes over inactive objects and so returns
  // null.
  engine.FindWithTag("media")->SetActive(false);
  EXPECT_EQ(engine.FindWithTag("media"), nullptr);
  EXPECT_EQ(engine.FindWithTag("none"), nullptr);
}

TEST(ObjectsTest, DontDestroyOnLoadSurvivesSceneChangesAndTheRestIsDestroyed) {
  Engine engine;
  Journal j;
  engine.catalog().Add("A", [&](Engine& e) { e.CreateObject("a")->AddComponent<Recorder>(&j, "a"); });
  engine.catalog().Add("B", [&](Engine& e) { e.CreateObject("b"); });
  engine.LoadScene("A");
  engine.Frame();
  GameObject* keeper = engine.CreateObject("keeper");
  GameObject* keeperChild = engine.CreateObject("child", keeper);
  // Only the parent is marked; the child outlives the switch as part of its tree.
  engine.DontDestroyOnLoad(keeper);
  // A handle rather than a plain pointer, since the object is gone after the switch and a pointer
  // could not be asked about that.
  Ref<GameObject> a(engine.FindByName("a"));
  engine.LoadScene("B");
  engine.Frame();
  EXPECT_FALSE(a);
  EXPECT_EQ(engine.FindByName("keeper"), keeper);
  EXPECT_EQ(engine.FindByName("child"), keeperChild);
  EXPECT_NE(engine.FindByName("b"), nullptr);
  EXPECT_NE(std::find(j.begin(), j.end(), "a.OnDestroy"), j.end());
}

// The panel has no children, so index 3 is out of range. The lookup reports one error that names
// the object and does not throw.
TEST(ObjectsTest, ChildLookupOutOfRangeLogsAndReturnsNull) {
  Engine engine;
  LogCapture log;
  GameObject* o = engine.CreateObject("panel");
  EXPECT_EQ(o->Child(3), nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsSubstring("'panel'"));
}

TEST(ObjectsTest, InstantiateBuildsTheWholePrefabBeforeAnythingWakes) {
  struct NeedsChild : Component {
    bool sawChild = false;
    // Runs once and keeps what it saw. Had it run as soon as the component was added, before the
    // wheel was made, sawChild would stay false.
    void Awake() override { sawChild = gameObject()->ChildCount() == 1; }
  };
  Engine engine;
  GameObject* root = engine.Instantiate(
      [](GameObject& r) {
        r.AddComponent<NeedsChild>();
        r.engine().CreateObject("wheel", &r);
      },
      "car");
  EXPECT_EQ(root->name(), "car");
  EXPECT_TRUE(root->GetComponent<NeedsChild>()->sawChild);
}

TEST(ObjectsTest, ActiveInHierarchyFollowsEveryParent) {
  Engine engine;
  GameObject* a = engine.CreateObject("a");
  GameObject* b = engine.CreateObject("b", a);
  GameObject* c = engine.CreateObject("c", b);
  b->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  a->SetActive(false);
  // b is on again, but a is off, so c stays inactive: the whole chain above it has to be on.
  b->SetActive(true);
  EXPECT_FALSE(c->activeInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  // c becomes a root here, so switching a off no longer reaches it.
  c->SetParent(nullptr);
  a->SetActive(false);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST(ObjectsTest, ChildrenKeepTheirOrder) {
  Engine engine;
  GameObject* p = engine.CreateObject("p");
  for (const char* n : {"x", "y", "z"}) engine.CreateObject(n, p);
  // z moves from index 2 to 0 and the others shift up by one, so x, y, z becomes z, x, y.
  p->Child(2)->transform().SetSiblingIndex(0);
  EXPECT_EQ(p->Child(0)->name(), "z");
  EXPECT_EQ(p->Child(1)->name(), "x");
  EXPECT_EQ(p->Child(2)->name(), "y");
}

}  // namespace
}  // namespace stunt
