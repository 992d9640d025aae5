#include "scenes/ad_placement_builder.h"

#include "ad_policy/all_ads_controller.h"
#include "platform/engine/engine.h"

namespace stunt {

void AddAdPlacement(Engine& engine, bool timerOnStart) {
  (void)timerOnStart;
  engine.CreateObject("AllAdsController")->AddComponent<AllAdsController>();
}

}  // namespace stunt
