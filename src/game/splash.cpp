/*
 * Chooses the next scene from a stored preference: loadnext, bound by name, loads the main menu if
 * the Tutorial value is non-zero, and the tutorial scene otherwise.
 */
#include "game/splash.h"

#include "game/scene_names.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "progress/pref_keys.h"

namespace stunt {

const ClassBindings* Splash::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("Splash").Op("loadnext", &Splash::loadnext);
  return &bindings;
}

void Splash::loadnext() {
  engine().LoadScene(PrefStore::GetInt(PrefKeys::Tutorial) != 0 ? SceneNames::MainMenu : SceneNames::Tutorial);
}

}  // namespace stunt
