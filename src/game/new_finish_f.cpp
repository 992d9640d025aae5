/*
 * Runs a timed finish sequence as a routine started on enable. CutScene takes the fireworks from
 * the finish held by CompleteFail, swaps the driven car for its cut-scene model, places that
 * model, shows the stage and at last calls LevelComplete. The waits put these stages at 0.1, 0.35
 * and 8.85 s. Absent scene objects are passed over, but without a GamePlayManager the routine ends
 * and LevelComplete is not called.
 */
#include "game/new_finish_f.h"

#include <vector>

#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

GameObject* At(const std::vector<Ref<GameObject>>& list, int index) {
  // Negative indexes are turned away before the cast to size_t, where -1 would become a huge
  // value.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].Get();
}

void Show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

const ClassBindings* NewFinishF::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("NewFinishF")
                                            .Field("camf", &NewFinishF::camf)
                                            .Field("carposf", &NewFinishF::carposf)
                                            .Field("allcharsanim", &NewFinishF::allcharsanim)
                                            .Field("fireworks", &NewFinishF::fireworks);
  return &bindings;
}

void NewFinishF::OnEnable() { StartRoutine(CutScene()); }

Routine NewFinishF::CutScene() {
  const CompleteFail* live = CompleteFail::instance.Get();
  const GameObject* finish = live ? live->finishf.Get() : nullptr;
  // A missing finish, or one without children, gives null, which is logged but does not stop the
  // sequence.
  fireworks = finish && finish->ChildCount() > 0 ? finish->Child(0) : nullptr;
  if (!fireworks) Log::Error("NewFinishF on '" + gameObject()->name() + "': the touched finish has no fireworks");
  co_await WaitForSeconds(0.1);

  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!manager) {
    Log::Error("NewFinishF on '" + gameObject()->name() + "': no gameplay controller");
    co_return;
  }
  Show(At(manager->_cars, manager->carIndex), false);
  Show(At(manager->_cut_scenes_cars, manager->carIndex), true);
  co_await WaitForSeconds(0.25);

  // The manager is fetched anew after each wait, since it may have gone while the routine was
  // suspended.
  manager = GamePlayManager::instance.Get();
  if (!manager) co_return;
  GameObject* model = At(manager->_cut_scenes_cars, manager->carIndex);
  if (const GameObject* pose = carposf.Get(); model && pose) {
    model->transform().SetPosition(pose->transform().Position());
    model->transform().SetRotation(pose->transform().Rotation());
  }
  Show(camf.Get(), true);
  Show(fireworks.Get(), true);
  Show(allcharsanim.Get(), true);
  co_await WaitForSeconds(8.5);

  manager = GamePlayManager::instance.Get();
  if (!manager) co_return;
  manager->LevelComplete();
  co_await WaitForSeconds(0.1);
}

}  // namespace stunt
