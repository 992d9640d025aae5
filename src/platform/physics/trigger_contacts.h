#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "platform/engine/ref.h"

namespace stunt {

class Collider;

// Turns Box2D's sensor contacts into trigger enter/exit calls.
//
// Begin/end contacts are only recorded while Box2D reports them (during the
// step, or when a fixture or body goes away); Dispatch, after the step, hands
// them to components. A pair is two colliders; it may touch through several
// Box2D contacts (each edge of a chain is one), so contacts are counted and a
// pair enters when its count leaves 0 and exits when it returns to 0.
//
// Counts are compared across the whole batch since the last dispatch, and a
// contact ended between steps (a collider disabled, a body made kinematic, a
// shape rebuilt) holds its pair for one more step, since Box2D may only find
// the contact again a step later. So such changes cause no exit/enter flicker;
// the price is that an exit caused between steps arrives one step late.
//
// A pair whose collider was destroyed gets no call at all: there is no live
// collider to pass as `other`, and the survivor's components are not told. A
// deactivated collider does end its pairs: the other side hears OnTriggerExit,
// while components of the inactive object hear nothing.
class TriggerContacts : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // Delivers the changes recorded since the last call (inline: most steps have none).
  void Dispatch() {
    if (Idle()) return;
    DispatchChanges();
  }
  // Nothing recorded that a dispatch would deliver.
  bool Idle() const { return pending_.empty() && held_.empty(); }

  // Collider pairs currently overlapping.
  size_t OverlappingPairCount() const { return pairs_.size(); }

 private:
  void DispatchChanges();
  using PairKey = std::array<uint32_t, 4>;
  struct Pair {
    Ref<Collider> a;
    Ref<Collider> b;
    int contacts = 0;
    bool held = false;  // no contacts, but ended between steps: exits unless one comes back
  };
  struct Event {
    PairKey key;
    Ref<Collider> a;
    Ref<Collider> b;
    int delta = 0;
    bool betweenSteps = false;
  };
  struct Change {
    PairKey key;
    bool wasIn = false;
    bool endedBetweenSteps = false;
  };

  void Record(b2Contact* contact, int delta);
  bool IsTracked(const PairKey& key) const;
  void Deliver(std::map<PairKey, Pair>::iterator pair, bool enter);
  static void DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);

  std::map<PairKey, Pair> pairs_;
  std::vector<Event> pending_;
  std::vector<PairKey> held_;
};

}  // namespace stunt
