#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "platform/device/host_device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "progress/pref_keys.h"
#include "scenes/ui_builder.h"
#include "support/test_ads_controller.h"

namespace stunt::testing {

// A canvas of our own with a placement controller that grants, refuses or
// holds rewards as the test says; the reward panels are built into hidden
// shells with a close button, as the scenes have them.
class RewardPanelRig {
 public:
  RewardPanelRig() : ui(engine) {
    Device::Install(&device);
    {
      Engine::BuildScope build(engine);
      canvas = ui.Canvas("Canvas");
    }
    ads = engine.CreateObject("TestAds")->AddComponent<TestAdsController>();
  }
  ~RewardPanelRig() { Device::Install(nullptr); }
  RewardPanelRig(const RewardPanelRig&) = delete;
  RewardPanelRig& operator=(const RewardPanelRig&) = delete;

  // A hidden full-screen panel with a "CloseButton" that hides it, filled by `fill` in one build.
  GameObject* Shell(const std::string& name, const std::function<void(Engine&, GameObject*)>& fill) {
    Engine::BuildScope build(engine);
    GameObject* panel = ui.Panel(canvas, name, {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
    auto* close = ui.Label(panel, "CloseButton", "X", {860, 480, 100, 100})->gameObject()->AddComponent<Button>();
    close->onClick.AddListener([panel = Ref<GameObject>(panel)] {
      if (GameObject* p = panel.Get()) p->SetActive(false);
    });
    fill(engine, panel);
    return panel;
  }

  // A descendant by its path below `root`: "WinPopup/OkButton".
  static GameObject* At(GameObject* root, const std::string& path) {
    std::stringstream parts(path);
    std::string part;
    GameObject* current = root;
    while (current && std::getline(parts, part, '/')) {
      Transform* child = current->transform().Find(part);
      current = child ? child->gameObject() : nullptr;
    }
    EXPECT_NE(current, nullptr) << path;
    return current;
  }
  // A player's press: it reaches the listeners only when the button can be pressed.
  static void Press(GameObject* root, const std::string& path) {
    GameObject* o = At(root, path);
    Button* button = o ? o->GetComponent<Button>() : nullptr;
    ASSERT_NE(button, nullptr) << path;
    button->Click();
  }
  static bool Clickable(GameObject* root, const std::string& path) {
    GameObject* o = At(root, path);
    Button* button = o ? o->GetComponent<Button>() : nullptr;
    return button && button->IsClickable();
  }
  static bool Shown(GameObject* root, const std::string& path) {
    GameObject* o = At(root, path);
    return o && o->activeInHierarchy();
  }

  static int Coins() { return PrefStore::GetInt(PrefKeys::TotalEarning); }
  // Runs frames until the condition holds, at most `seconds` of game time at normal speed.
  bool RunUntil(const std::function<bool()>& condition, double seconds) { return engine.RunUntil(condition, seconds); }

  HostDevice device;
  Engine engine;
  LogCapture log;
  UiBuilder ui;
  GameObject* canvas = nullptr;
  TestAdsController* ads = nullptr;
};

}  // namespace stunt::testing
