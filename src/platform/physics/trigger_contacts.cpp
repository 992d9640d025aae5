/*
 * Turns Box2D's contact reports into OnTriggerEnter and OnTriggerExit calls on both objects.
 * Reports are only queued in pending_ as they come in; DispatchChanges later sums them per pair of
 * colliders in pairs_ and calls the hooks where a pair went from apart to overlapping or back. A
 * pair that lost its contacts between steps waits in held_ for one more dispatch, so a contact
 * that comes back in time causes neither call.
 */
#include "platform/physics/trigger_contacts.h"

#include <algorithm>
#include <exception>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"

namespace stunt {
namespace {

// Every fixture in the world carries the collider that owns it, and a collider
// removes its fixture before it dies, so while Box2D reports a contact both are alive.
Collider* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

}  // namespace

void TriggerContacts::BeginContact(b2Contact* contact) { Record(contact, +1); }

void TriggerContacts::EndContact(b2Contact* contact) { Record(contact, -1); }

// Runs inside Box2D's callbacks, so it only queues and calls no hook.
void TriggerContacts::Record(b2Contact* contact, int delta) {
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  Collider* first = ColliderOf(fixtureA);
  Collider* second = ColliderOf(fixtureB);
  if (!first || !second) return;
  Ref<Collider> a(first);
  Ref<Collider> b(second);
  // Box2D may report the two fixtures in either order; sorting gives the pair one key both ways.
  if (std::pair(b.RawIndex(), b.RawGeneration()) < std::pair(a.RawIndex(), a.RawGeneration())) std::swap(a, b);
  const PairKey key{a.RawIndex(), a.RawGeneration(), b.RawIndex(), b.RawGeneration()};
  const bool sensor = fixtureA->IsSensor() || fixtureB->IsSensor();
  // A trigger switched to solid while touching still has to end the pair it began.
  if (!sensor && !(delta < 0 && IsTracked(key))) return;
  // The world is locked while it steps, so an unlocked one means code ended the contact, for
  // instance by destroying a fixture.
  const bool betweenSteps = !fixtureA->GetBody()->GetWorld()->IsLocked();
  pending_.push_back({key, a, b, delta, betweenSteps});
}

// The queue counts as well: a pair begun since the last dispatch is not in pairs_ yet.
bool TriggerContacts::IsTracked(const PairKey& key) const {
  if (pairs_.contains(key)) return true;
  return std::any_of(pending_.begin(), pending_.end(), [&key](const Event& e) { return e.key == key; });
}

void TriggerContacts::DispatchChanges() {
  std::vector<Event> events;
  events.swap(pending_);  // hooks may end more contacts; those wait for the next dispatch
  std::vector<PairKey> held;
  held.swap(held_);
  std::vector<Change> changes;
  for (const Event& e : events) {
    const auto it = pairs_.try_emplace(e.key, Pair{e.a, e.b}).first;
    auto change = std::find_if(changes.begin(), changes.end(), [&e](const Change& c) { return c.key == e.key; });
    if (change == changes.end()) {
      // The state before this batch, noted at the pair's first event. A held pair counts as in,
      // because its exit has not been delivered.
      changes.push_back({e.key, it->second.contacts > 0 || it->second.held, false});
      change = changes.end() - 1;
    }
    if (e.delta < 0 && e.betweenSteps) change->endedBetweenSteps = true;
    // Two shapes touching count 2, so the first to leave gives 1 and no exit. The floor covers an
    // end whose begin was never queued, as when a solid became a trigger while touching.
    it->second.contacts = std::max(0, it->second.contacts + e.delta);
  }
  // Pairs held at the last dispatch that no contact came back for have ended.
  for (const PairKey& key : held) {
    const auto touched = std::find_if(changes.begin(), changes.end(), [&key](const Change& c) { return c.key == key; });
    if (touched != changes.end()) continue;
    const auto it = pairs_.find(key);
    if (it != pairs_.end()) Deliver(it, false);
  }
  for (const Change& change : changes) {
    const auto it = pairs_.find(change.key);
    if (it == pairs_.end()) continue;
    Pair& pair = it->second;
    if (pair.contacts > 0) {
      pair.held = false;
      if (!change.wasIn) Deliver(it, true);
      continue;
    }
    // Held once only: if the pair is still without contacts at the next dispatch, it exits.
    if (change.wasIn && change.endedBetweenSteps && !pair.held) {
      pair.held = true;
      held_.push_back(change.key);
      continue;
    }
    if (change.wasIn) {
      Deliver(it, false);
    } else {
      // Began and ended within one batch, so no enter was delivered and no exit is due.
      pairs_.erase(it);
    }
  }
}

void TriggerContacts::Deliver(std::map<PairKey, Pair>::iterator pair, bool enter) {
  const Ref<Collider> a = pair->second.a;
  const Ref<Collider> b = pair->second.b;
  // The references were copied out first, as erasing destroys the pair. It goes before the hooks
  // run, so they find it no longer tracked.
  if (!enter) pairs_.erase(pair);
  DeliverTo(a, b, enter);
  DeliverTo(b, a, enter);
}

void TriggerContacts::DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
  const Collider* selfCollider = self.Get();
  if (!selfCollider || !other) return;
  GameObject* object = selfCollider->gameObject();
  if (!object->activeInHierarchy() || object->IsPendingDestroy()) return;
  // Hooks may add components; call the ones present now, each only while still live.
  std::vector<Ref<Component>> targets;
  targets.reserve(object->Components().size());
  for (const auto& component : object->Components()) targets.emplace_back(component.get());
  const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
  for (const Ref<Component>& ref : targets) {
    Component* component = ref.Get();
    // Looked up again for each component, since the hook before may have destroyed the other
    // collider.
    Collider* otherCollider = other.Get();
    if (!otherCollider) return;
    if (!component || !component->isActiveAndEnabled()) continue;
    // A hook that throws is logged, and the remaining components and pairs still get their calls.
    try {
      if (enter) {
        component->OnTriggerEnter(*otherCollider);
      } else {
        component->OnTriggerExit(*otherCollider);
      }
    } catch (const std::exception& e) {
      Log::Error(std::string(component->TypeName()) + "." + hook + " on '" + object->name() + "' failed: " + e.what());
    } catch (...) {
      Log::Error(std::string(component->TypeName()) + "." + hook + " on '" + object->name() + "' failed");
    }
  }
}

}  // namespace stunt
