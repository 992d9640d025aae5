/*
 * Checks on a bare engine that the banner backdrop appears only once an AdsManager exists, and
 * that a single BannerBGManager stays registered across duplicates and scene loads.
 */
#include "ad_policy/banner_bg_manager.h"

#include <gtest/gtest.h>

#include "ad_policy/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace stunt {
namespace {

struct Backdrop {
  BannerBGManager* manager;
  GameObject* backdrop;
};

Backdrop AddBackdrop(Engine& engine) {
  GameObject* root = engine.CreateObject("BannerBG");
  GameObject* backdrop = engine.CreateObject("Backdrop", root);
  // Starts hidden, so an active backdrop later can only be the manager's doing.
  backdrop->SetActive(false);
  auto* manager = root->AddComponent<BannerBGManager>();
  manager->backdrop = backdrop;
  return {manager, backdrop};
}

TEST(BannerBGManager, ShowsTheBackdropOnlyWhenTheFacadeExists) {
  Engine engine;
  const Backdrop without = AddBackdrop(engine);
  engine.Frame();
  EXPECT_FALSE(without.backdrop->activeSelf());  // left as it is

  engine.CreateObject("AdsManager")->AddComponent<AdsManager>();
  // The facade arrived after the first check, so the off and on toggle forces another without a
  // new scene.
  without.manager->SetEnabled(false);
  without.manager->SetEnabled(true);  // enabling checks again
  EXPECT_TRUE(without.backdrop->activeSelf());
}

TEST(BannerBGManager, ASecondOneRemovesItselfAndTheFirstSurvivesSceneLoads) {
  Engine engine;
  // The empty scene builds no manager, so the instance found after loading must be the first one.
  engine.catalog().Add("Next", [](Engine&) {});
  const Backdrop first = AddBackdrop(engine);
  // A Ref tests false once its object is destroyed, which a raw pointer could not show.
  const Ref<GameObject> second(AddBackdrop(engine).manager->gameObject());
  engine.Frame();
  EXPECT_EQ(BannerBGManager::instance.Get(), first.manager);
  EXPECT_FALSE(second);
  engine.LoadScene("Next");
  engine.Frame();
  EXPECT_EQ(BannerBGManager::instance.Get(), first.manager);
}

}  // namespace
}  // namespace stunt
