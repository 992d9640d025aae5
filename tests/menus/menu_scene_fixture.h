#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "scenes/menu_scenes.h"
#include "support/test_ads_controller.h"

namespace stunt::testing {

// The real "Main Menu New" on the host device, with a placement controller
// that grants, refuses or holds rewards as the test says. Keys set before
// Open() are what the menu finds when it starts.
class MenuSceneTest : public ::testing::Test {
 protected:
  MenuSceneTest() {
    // A release build switches the console off when the menu starts; these tests read it.
    device.SetDevelopmentBuild(true);
    Device::Install(&device);
    RegisterMenuScenes(engine.catalog());
  }
  ~MenuSceneTest() override { Device::Install(nullptr); }

  void Open() {
    engine.LoadScene("Main Menu New");
    engine.Frame();
    ads = engine.CreateObject("TestAds")->AddComponent<TestAdsController>();
    menu = engine.FindComponent<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }

  // An object by its path from a root object of the scene: "Canvas/MainPanel/PlayButton".
  GameObject* At(const std::string& path) const {
    std::stringstream parts(path);
    std::string part;
    std::getline(parts, part, '/');
    GameObject* current = nullptr;
    for (const auto& o : engine.Objects()) {
      if (o && !o->Parent() && o->name() == part && !o->IsPendingDestroy()) current = o.get();
    }
    while (current && std::getline(parts, part, '/')) {
      Transform* child = current->transform().Find(part);
      current = child ? child->gameObject() : nullptr;
    }
    EXPECT_NE(current, nullptr) << path;
    return current;
  }

  // A player's press: it reaches the listeners only when the button can be pressed.
  void Press(const std::string& path) {
    GameObject* o = At(path);
    ASSERT_NE(o, nullptr);
    auto* button = o->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->IsClickable()) << path << " cannot be pressed";
    button->Click();
  }

  static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  static bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

  VehicleSelection* OpenVehicleScreen() {
    menu->LevelSelected_PlayButton();
    engine.Frame();
    return engine.FindComponent<VehicleSelection>();
  }

  HostDevice device;
  Engine engine;
  LogCapture log;
  MainMenu* menu = nullptr;
  TestAdsController* ads = nullptr;
};

}  // namespace stunt::testing
