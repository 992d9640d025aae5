/*
 * Checks the order in which the engine calls the frame hooks while objects are hidden, shown,
 * created and destroyed, above all when that happens in the middle of a pass. Probes write their
 * label into a journal, and the tests compare it with the sequence they expect. Creation order is
 * the rule throughout, and a component shown again during a pass runs in it only if its place is
 * still ahead of the one running. Frames of 0.0 seconds add no game time, so they bring no fixed
 * step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace stunt {
namespace {

using Journal = std::vector<std::string>;

// Notes each frame hook; an optional action runs inside Update.
class Probe : public Component {
 public:
  Probe(Journal* j, std::string label) : j_(j), label_(std::move(label)) {}
  // The dot in the suffix is what tells this entry and the Late one from the bare label of an
  // Update, so a label must not hold a dot itself.
  void FixedUpdate() override { j_->push_back(label_ + ".Fixed"); }
  void Update() override {
    j_->push_back(label_);
    // Runs after the label is in the journal, so a probe that hides itself here has still noted
    // its own update.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { j_->push_back(label_ + ".Late"); }
  std::function<void()> onUpdate;

 private:
  Journal* j_;
  std::string label_;
};

// Overrides no frame hook, so it adds nothing to a journal and counts its activations instead.
struct Quiet : Component {
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// Five probes a..e, one object each, started; the journal cleared.
struct Row {
  Engine engine;
  // The probes keep a pointer to this journal, so a Row has to stay where it was built.
  Journal j;
  // Both vectors share their indices: 0 to 4 stand for a to e, so objects[3] is d and probes[1] is
  // b.
  std::vector<GameObject*> objects;
  std::vector<Probe*> probes;
  Row() {
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      GameObject* o = engine.CreateObject(name);
      objects.push_back(o);
      probes.push_back(o->AddComponent<Probe>(&j, name));
    }
    engine.Frame(0.0);
    j.clear();
  }
  // Runs one frame of no length and returns the labels that updated, in order; an entry such as
  // "b.Late" is left out. The clear comes first, so frames run while arranging a case leave
  // nothing in the result.
  Journal Updates() {
    j.clear();
    engine.Frame(0.0);
    Journal u;
    for (const auto& s : j) {
      if (s.find('.') == std::string::npos) u.push_back(s);
    }
    return u;
  }
};

TEST(HookOrderTest, ReactivatedComponentsKeepCreationOrder) {
  Row row;
  row.objects[3]->SetActive(false);
  row.objects[1]->SetActive(false);
  EXPECT_EQ(row.Updates(), (Journal{"a", "c", "e"}));
  // d comes back before b, so a list that appended on each activation would end up as a, c, e, d,
  // b.
  row.objects[3]->SetActive(true);
  row.objects[1]->SetActive(true);
  EXPECT_EQ(row.Updates(), (Journal{"a", "b", "c", "d", "e"}));
  // Disabling a component and hiding its object are two ways out of the pass, and both must lead
  // back to the old place: c to the middle, a to the front.
  row.probes[2]->SetEnabled(false);
  row.probes[2]->SetEnabled(true);
  row.objects[0]->SetActive(false);
  row.objects[0]->SetActive(true);
  EXPECT_EQ(row.Updates(), (Journal{"a", "b", "c", "d", "e"}));
}

// Each case changes the row from inside one probe's Update; that probe is the cursor. Probes ahead
// of it have yet to run in this frame, those behind it have had their turn. Each expected journal
// covers the one frame in which the change happens.
TEST(HookOrderTest, ChangesDuringThePassFollowTheCursor) {
  struct Case {
    const char* name;
    std::function<void(Row&)> arrange;  // done before the frame
    Journal expected;
  };
  const std::vector<Case> cases = {
      {"shown ahead of the cursor: updates this frame",
       [](Row& r) {
         r.objects[3]->SetActive(false);
         r.probes[1]->onUpdate = [&r] { r.objects[3]->SetActive(true); };
       },
       {"a", "b", "c", "d", "e"}},
      {"shown behind the cursor: waits for the next frame",
       [](Row& r) {
         r.objects[0]->SetActive(false);
         // a's turn is over when c runs this, so a is active by the end of the frame and still
         // missing from its journal.
         r.probes[2]->onUpdate = [&r] { r.objects[0]->SetActive(true); };
       },
       {"b", "c", "d", "e"}},
      {"hidden ahead of the cursor: skipped",
       [](Row& r) { r.probes[1]->onUpdate = [&r] { r.objects[3]->SetActive(false); }; },
       {"a", "b", "c", "e"}},
      {"hidden and shown again ahead of the cursor: updates",
       [](Row& r) {
         // d leaves and returns within one call, and must end up with one entry: neither lost nor
         // listed twice.
         r.probes[1]->onUpdate = [&r] {
           r.objects[3]->SetActive(false);
           r.objects[3]->SetActive(true);
         };
       },
       {"a", "b", "c", "d", "e"}},
      {"hides itself and shows again: the pass goes on once",
       [](Row& r) {
         // The entry being run is itself taken out and put back. The pass must neither run c again
         // nor skip d.
         r.probes[2]->onUpdate = [&r] {
           r.objects[2]->SetActive(false);
           r.objects[2]->SetActive(true);
         };
       },
       {"a", "b", "c", "d", "e"}},
      {"a first activation behind and ahead of the cursor",
       [](Row& r) {
         // Two probes created inactive, before and after c in creation order.
         r.objects[0]->SetActive(false);
         r.objects[4]->SetActive(false);
         r.probes[2]->onUpdate = [&r] {
           r.objects[0]->SetActive(true);
           r.objects[4]->SetActive(true);
         };
       },
       {"b", "c", "d", "e"}},
      {"destroyed ahead of the cursor: still updates this frame",
       [](Row& r) { r.probes[1]->onUpdate = [&r] { r.engine.Destroy(r.objects[3]); }; },
       {"a", "b", "c", "d", "e"}},
      // Three of five hidden for a frame: the lists drop their empty entries,
      // so showing one again puts it back into the middle or at the end.
      {"back into the list ahead of the cursor: updates this frame",
       [](Row& r) {
         for (int i : {1, 2, 3}) r.objects[i]->SetActive(false);
         r.engine.Frame(0.0);
         // Only a and e took part in the previous frame. c returns between them while a runs, so
         // it updates before e.
         r.probes[0]->onUpdate = [&r] { r.objects[2]->SetActive(true); };
       },
       {"a", "c", "e"}},
      {"back into the list behind the cursor: waits for the next frame",
       [](Row& r) {
         for (int i : {0, 1, 2}) r.objects[i]->SetActive(false);
         r.engine.Frame(0.0);
         // b belongs in front of d, the one running. Putting it back must not shift the pass so
         // that d runs twice or e is missed.
         r.probes[3]->onUpdate = [&r] { r.objects[1]->SetActive(true); };
       },
       {"d", "e"}},
      {"back at the end of the list: updates this frame",
       [](Row& r) {
         for (int i : {2, 3, 4}) r.objects[i]->SetActive(false);
         r.engine.Frame(0.0);
         r.probes[1]->onUpdate = [&r] {
           // e is shown before d, against creation order, yet d has to update first. c stays
           // hidden and so is absent.
           r.objects[4]->SetActive(true);
           r.objects[3]->SetActive(true);
         };
       },
       {"a", "b", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh row for each case, since the previous one is left with hidden objects and an action
    // that would run again.
    Row row;
    c.arrange(row);
    EXPECT_EQ(row.Updates(), c.expected);
  }
}

// p1 and p2 are created under a hidden panel and first become active after a and z have already
// run a frame. They must still come between the two in all three hooks.
TEST(HookOrderTest, FirstActivationOfAPanelBuiltHidden) {
  Engine engine;
  Journal j;
  engine.CreateObject("a")->AddComponent<Probe>(&j, "a");
  GameObject* panel = engine.CreateObject("panel");
  panel->SetActive(false);
  engine.CreateObject("p1", panel)->AddComponent<Probe>(&j, "p1");
  engine.CreateObject("p2", panel)->AddComponent<Probe>(&j, "p2");
  engine.CreateObject("z")->AddComponent<Probe>(&j, "z");
  engine.Frame(0.02);
  panel->SetActive(true);
  j.clear();
  // 0.02 seconds hold one fixed step, so each probe has exactly one Fixed entry.
  engine.Frame(0.02);
  EXPECT_EQ(j, (Journal{"a.Fixed", "p1.Fixed", "p2.Fixed", "z.Fixed", "a", "p1", "p2", "z", "a.Late", "p1.Late",
                        "p2.Late", "z.Late"}));
}

TEST(HookOrderTest, ComponentsWithoutFrameHooksStayQuietWhenShownAgain) {
  Engine engine;
  Journal j;
  GameObject* panel = engine.CreateObject("panel");
  std::vector<Quiet*> quiet;
  for (int i = 0; i < 3; ++i) quiet.push_back(engine.CreateObject("q", panel)->AddComponent<Quiet>());
  engine.CreateObject("a")->AddComponent<Probe>(&j, "a");
  engine.RunFrames(2);
  for (int i = 0; i < 3; ++i) {
    panel->SetActive(false);
    panel->SetActive(true);
    engine.Frame();
  }
  // One enable when the component was added and one for each of the three rounds make 4.
  EXPECT_EQ(quiet[2]->enables, 4);
  // Destroy the panel after the class is known; the rest goes on.
  engine.Destroy(panel);
  j.clear();
  engine.RunFrames(2, 0.0);
  EXPECT_EQ(j, (Journal{"a", "a.Late", "a", "a.Late"}));
}

TEST(HookOrderTest, ManyShowsHidesAndDestroysKeepCreationOrder) {
  Engine engine;
  Journal j;
  std::vector<GameObject*> objects;
  int made = 0;
  const auto make = [&] {
    const std::string name = std::to_string(made++);
    GameObject* o = engine.CreateObject(name);
    o->AddComponent<Probe>(&j, name);
    return o;
  };
  for (int i = 0; i < 300; ++i) objects.push_back(make());
  engine.Frame();
  for (size_t round = 0; round < 4; ++round) {
    // Each round starts one index later, so the hidden half alternates between even and odd
    // indices.
    for (size_t i = round; i < objects.size(); i += 2) objects[i]->SetActive(false);
    engine.Frame();
    for (size_t i = 0; i < objects.size(); i += 3) {
      engine.Destroy(objects[i]);
      // The newest object takes the slot of an old one, so this vector stops following creation
      // order. That is why the expected names are read from the engine's own list.
      objects[i] = make();
    }
    engine.Frame();
    // Shows every second one of those just hidden; the others stay off unless they were replaced
    // above.
    for (size_t i = round; i < objects.size(); i += 4) objects[i]->SetActive(true);
    engine.Frame();
  }
  Journal expected;
  for (const auto& o : engine.Objects()) {
    if (o->activeInHierarchy()) expected.push_back(o->name());
  }
  // Objects list in creation order; so must the updates be.
  Journal updates;
  j.clear();
  engine.Frame(0.0);
  for (const auto& s : j) {
    if (s.find('.') == std::string::npos) updates.push_back(s);
  }
  EXPECT_EQ(updates, expected);
  // Keeps the comparison from passing merely because hardly any object is left active.
  EXPECT_GT(expected.size(), 100u);
}

}  // namespace
}  // namespace stunt
