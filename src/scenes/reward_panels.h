#pragma once

namespace stunt {

class Engine;
class GameObject;

// The mini-game panels' contents, built into panel objects that a scene
// already has. Each function takes the existing panel, adds its widgets as
// children and wires the panel's component to them; a panel's existing child
// "CloseButton" becomes the game's close button (a panel without one gets its
// own, which hides the panel). Coins go to "TotalEarning". A null panel is an
// error line and builds nothing. The mini-game panels carry the spin-and-lottery
// logger and the multiplier panel a popup logger; every button on them logs its
// press there before it acts.

// The main menu's spin panel: the prize wheel, and a "PRIZE STRIP" button that
// opens the prize strip on a page of its own over the wheel.
void FillSpinPanel(Engine& engine, GameObject* spinPanel);
// The prize strip, with the prizes of the configuration's "/reward_panels/strip_prizes".
void FillSlideSpinPanel(Engine& engine, GameObject* stripPanel);
// The main menu's lottery panel: eleven prize boxes along a bar.
void FillLotteryPanel(Engine& engine, GameObject* lotteryPanel);

// A gameplay scene's reward widgets: the 4-second countdown on the reward panel
// (it starts the doubling video) and on the revive offer (the revive video),
// each stopped by its panel's own video button ("DoubleButton", "ReviveButton");
// the gift box's countdown; and the multiplier panel, built hidden under
// `canvas`. Returns the multiplier panel.
GameObject* AddCountdownsAndMultiplier(Engine& engine, GameObject* canvas, GameObject* rewardPanel,
                                       GameObject* revivePanel, GameObject* giftBox);
// The pieces of the above.
void AddPanelCountdown(Engine& engine, GameObject* panel, bool winPanel);
void AddGiftBoxCountdown(Engine& engine, GameObject* giftBox);
GameObject* AddMultiplierPanel(Engine& engine, GameObject* canvas);

}  // namespace stunt
