/*
 * Swaps an object for its ragdoll in one call to onHit, which is bound by name; without a ragdoll
 * the object just disappears.
 */
#include "game/on_hit.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace stunt {

const ClassBindings* OnHit::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("OnHit").Op("onHit", &OnHit::onHit).Field("ragdoll", &OnHit::ragdoll);
  return &bindings;
}

void OnHit::onHit() {
  // The collider goes off first, so it cannot collide with the copy shown at the same pose.
  if (Collider* body = gameObject()->GetComponent<Collider>()) body->SetEnabled(false);
  if (GameObject* limp = ragdoll.Get()) {
    limp->transform().SetPosition(transform().Position());
    limp->transform().SetRotation(transform().Rotation());
    limp->SetActive(true);
  }
  gameObject()->SetActive(false);
}

}  // namespace stunt
