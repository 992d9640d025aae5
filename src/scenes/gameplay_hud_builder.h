#pragma once

#include <functional>
#include <optional>
#include <string>

#include "scenes/panel_loggers.h"
#include "scenes/ui_builder.h"

namespace stunt {

class Engine;
class GameObject;
class GamePlayManager;

// The screen of a gameplay scene: start countdown, driving HUD, pause and
// settings panels, camera flash, the level-result panels and the loading
// screen and ad-break overlay, each button wired to the controller's
// operation of the same name, and the controller's fields pointed at them.
// Its screens and popups carry the analytics loggers, and every button logs
// its press through the panel it sits on before the operation runs.
class GameplayHudBuilder {
 public:
  GameplayHudBuilder(Engine& engine, GamePlayManager& manager) : engine_(engine), manager_(manager), ui_(engine) {}

  void Build();

 private:
  void Countdown(GameObject* canvas);
  void Hud(GameObject* canvas);
  void DrivingControls(GameObject* hud);
  void PausePanel(GameObject* canvas);
  void SettingsPanel(GameObject* canvas);
  void ResultPanels(GameObject* canvas);
  void RewardPanelContent(GameObject* ads);
  void MultiplierPanelContent(GameObject* multiply);
  void CompletePanelContent(GameObject* complete);
  void OfferPanel(GameObject* canvas);
  void OfferPanelContent(GameObject* panel);
  void LoadingScreens(GameObject* canvas);

  GameObject* ButtonTo(GameObject* parent, const std::string& name, const std::string& label, UiBuilder::Rect rect,
                       const std::string& operation, std::optional<int> argument = {});
  // A video or coin button: also logged by the video-button logger as `video`.
  GameObject* VideoButtonTo(GameObject* parent, const std::string& name, const std::string& click,
                            const std::string& label, UiBuilder::Rect rect, const std::string& operation,
                            const std::string& video, PanelLoggers::Video kind, std::optional<int> argument = {});
  // The highlight round a button, a little larger than the button.
  GameObject* Glow(GameObject* parent, UiBuilder::Rect rect = {0, 0, 280, 130});
  // What a panel holds, built when it first shows (or when a controller field
  // that points into it is read: see ContentRef), by a builder of its own.
  using Fill = std::function<void(GameplayHudBuilder& ui, GameObject& holder)>;
  void BuildWhenShown(GameObject* holder, Fill fill);
  // A popup with its message; `more` adds what else it holds, after the message.
  GameObject* Popup(GameObject* canvas, const std::string& name, const std::string& message, Fill more = {});

  Engine& engine_;
  GamePlayManager& manager_;
  UiBuilder ui_;
};

}  // namespace stunt
