/*
 * Checks when trigger overlaps are reported, to whom and how often. TriggerRecorder components
 * append each call to a shared list of strings, so a single comparison covers the calls, their
 * number and their order. The tests let a body fall through a trigger, touch one through many
 * contacts at once, or change one of the objects while they overlap. Each list is declared before
 * its scene, so it outlives the recorders that write to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <box2d/b2_contact.h>

#include "physics_scene.h"
#include "platform/physics/chain_collider.h"

namespace stunt {
namespace {

using physics_test::BodyOf;
using physics_test::PhysicsScene;
using physics_test::Y;

using Calls = std::vector<std::string>;

// Writes "<label> enter <other object>" / "<label> exit <other object>".
class TriggerRecorder : public Component {
 public:
  TriggerRecorder(Calls* calls, std::string label) : calls_(calls), label_(std::move(label)) {}
  void OnTriggerEnter(Collider& other) override { calls_->push_back(label_ + " enter " + other.gameObject()->name()); }
  void OnTriggerExit(Collider& other) override { calls_->push_back(label_ + " exit " + other.gameObject()->name()); }

 private:
  // Borrowed from the test and shared by its recorders, which is what makes the order of calls
  // between objects visible.
  Calls* calls_;
  std::string label_;
};

// Box2D also lists contacts whose bounding boxes merely overlap, so only those that really touch
// are counted.
int TouchingContacts(b2World& world) {
  int count = 0;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) count += c->IsTouching() ? 1 : 0;
  return count;
}

TEST(TriggerTest, EnterAndExitReachEveryEnabledComponentOfBothObjectsOnce) {
  Calls calls;
  PhysicsScene scene;
  GameObject* gate = scene.Block("gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f});
  gate->GetComponent<Collider>()->SetTrigger(true);
  gate->AddComponent<TriggerRecorder>(&calls, "gate1");
  gate->AddComponent<TriggerRecorder>(&calls, "gate2");
  gate->AddComponent<TriggerRecorder>(&calls, "gate-off")->SetEnabled(false);
  GameObject* car = scene.Place("car", {0.0f, 3.0f, 0.0f});
  car->AddComponent<BoxCollider>(Vector2{0.5f, 0.5f});
  car->AddComponent<Rigidbody>();
  car->AddComponent<TriggerRecorder>(&calls, "car");

  // Stops at the first overlap, while the car is still inside, so the checks below see the state
  // before any exit.
  ASSERT_TRUE(scene.engine.RunUntil([&] { return !calls.empty(); }, 3.0));
  // The gate's recorders come first, in the order they were added, and the disabled one stays
  // silent.
  EXPECT_EQ(calls, (Calls{"gate1 enter car", "gate2 enter car", "car enter gate"}));
  EXPECT_EQ(BodyOf(car).TouchingCount(), 0);  // an overlap is not ground
  EXPECT_FALSE(car->GetComponent<Collider>()->IsTouchingSolid());

  scene.Steps(150);
  EXPECT_LT(Y(car), -3.0f);  // a trigger stops nothing
  EXPECT_EQ(calls, (Calls{"gate1 enter car", "gate2 enter car", "car enter gate", "gate1 exit car", "gate2 exit car",
                          "car exit gate"}));
}

TEST(TriggerTest, APairTouchingThroughSeveralContactsEntersAndExitsOnce) {
  Calls calls;
  PhysicsScene scene;
  std::vector<Vector2> zigzag;
  // Makes 21 points 0.2 apart from x = -2 to 2, alternating between heights 0 and 0.1. The crate
  // is 1 wide and so spans several segments, each with its own contact.
  for (int i = 0; i <= 20; ++i) zigzag.push_back({-2.0f + 0.2f * static_cast<float>(i), (i % 2) * 0.1f});
  GameObject* line = scene.Place("line", {});
  line->AddComponent<ChainCollider>(zigzag)->SetTrigger(true);
  line->AddComponent<TriggerRecorder>(&calls, "line");
  GameObject* crate = scene.Place("crate", {0.0f, 1.0f, 0.0f});
  crate->AddComponent<BoxCollider>(Vector2{1.0f, 0.5f});
  crate->AddComponent<Rigidbody>();

  int mostContacts = 0;
  for (int i = 0; i < 100; ++i) {
    scene.Steps(1);
    mostContacts = std::max(mostContacts, TouchingContacts(scene.world.World()));
  }
  // Shows that several contacts did touch at the same time; without that, a single enter call
  // would prove nothing.
  EXPECT_GE(mostContacts, 3);
  EXPECT_EQ(calls, (Calls{"line enter crate", "line exit crate"}));
}

TEST(TriggerTest, ChangesWhileInsideCallOnlyLiveComponents) {
  struct Case {
    const char* name;
    std::function<void(PhysicsScene&, GameObject* gate, GameObject* car)> change;
    // Destroying an object or its collider gives no exit call, not even to the survivor.
    // Deactivating the car tells only the gate, since the car's own recorder is inactive too,
    // while a disabled collider leaves both recorders able to hear the exit.
    Calls expected;
    size_t pairsLeft = 0;
  };
  const Case cases[] = {
      {"car destroyed", [](PhysicsScene& s, GameObject*, GameObject* car) { s.engine.Destroy(car); }, {}},
      {"gate destroyed", [](PhysicsScene& s, GameObject* gate, GameObject*) { s.engine.Destroy(gate); }, {}},
      {"car's collider destroyed",
       [](PhysicsScene& s, GameObject*, GameObject* car) { s.engine.Destroy(car->GetComponent<Collider>()); },
       {}},
      {"car deactivated",
       [](PhysicsScene&, GameObject*, GameObject* car) { car->SetActive(false); },
       {"gate exit car"}},
      {"gate's collider disabled",
       [](PhysicsScene&, GameObject* gate, GameObject*) { gate->GetComponent<Collider>()->SetEnabled(false); },
       {"gate exit car", "car exit gate"}},
      {"car made kinematic and back",
       [](PhysicsScene&, GameObject*, GameObject* car) {
         // The pair must survive both switches without an exit or a second enter, so one overlap
         // is still counted at the end.
         BodyOf(car).SetKinematic(true);
         BodyOf(car).SetKinematic(false);
       },
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls calls;
    PhysicsScene scene;
    // Without gravity the car stays inside the gate, so the change under test is the one thing
    // that can end the overlap.
    scene.world.SetGravity({0.0f, 0.0f, 0.0f});
    GameObject* gate = scene.Block("gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f});
    gate->GetComponent<Collider>()->SetTrigger(true);
    gate->AddComponent<TriggerRecorder>(&calls, "gate");
    GameObject* car = scene.Place("car", {0.0f, 0.0f, 0.0f});
    car->AddComponent<BoxCollider>(Vector2{0.5f, 0.5f});
    car->AddComponent<Rigidbody>();
    car->AddComponent<TriggerRecorder>(&calls, "car");
    scene.Steps(1);
    ASSERT_EQ(calls, (Calls{"gate enter car", "car enter gate"}));
    // Drops the enter calls, so the expected list holds just what the change brings about.
    calls.clear();
    c.change(scene, gate, car);
    scene.Steps(5);
    EXPECT_EQ(calls, c.expected);
    // Pairs that have ended must also leave the world's own count, even where no exit was
    // reported.
    EXPECT_EQ(scene.world.OverlappingTriggerPairs(), c.pairsLeft);
  }
}

}  // namespace
}  // namespace stunt
