/*
 * Opens the main menu scene and checks that its hidden panels lack their content until something
 * shows them, and that content built so late is complete, in order and connected. The first case
 * walks a table of panels, each with its own way of being shown, and compares child names before
 * and after. The other cases follow the coin labels and the component references, where a late
 * build could leave old text or null references. The balance sits in PrefStore and reaches the
 * labels through the menu's update_earnings, so the order of writes, updates and showings decides
 * each expected value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/loading.h"
#include "game/loading_for_ads.h"
#include "menus/main_menu.h"
#include "menus/menu_scene_fixture.h"
#include "menus/vehicle_selection.h"
#include "platform/device/pref_store.h"
#include "platform/packages/daily_reward_panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

using testing::MenuSceneTest;

// The menu's hidden panels get their content the first time they are shown.
class PanelsOnDemandTest : public MenuSceneTest {
 public:
  // For the cases' ways of showing a panel.
  using MenuSceneTest::OpenVehicleScreen;
  using MenuSceneTest::Press;

 protected:
  // A missing child gives null, which lets a case state that content is absent. The panel itself
  // must not be null, as it is dereferenced at once.
  GameObject* ChildAt(GameObject* panel, const std::string& name) const {
    Transform* child = panel->transform().Find(name);
    return child ? child->gameObject() : nullptr;
  }
  // The marker text stands for a missing label or a label without Text, so a panel that was not
  // built gives a readable mismatch instead of a null dereference.
  std::string CoinsText(const std::string& panel) const {
    GameObject* coins = ChildAt(At(panel), "Coins");
    Text* text = coins ? coins->GetComponent<Text>() : nullptr;
    return text ? text->text : "(no label)";
  }
};

// One row of the table: the panel's path, the step that reveals it, and the names of its direct
// children in sibling order, because the list is compared as a whole.
struct OnDemandCase {
  const char* panel;
  std::function<void(PanelsOnDemandTest&, MainMenu&)> show;
  std::vector<std::string> content;
};

TEST_F(PanelsOnDemandTest, AHiddenPanelHasItsContentOnceFirstShownAndNotBefore) {
  const OnDemandCase cases[] = {
      {"Canvas/ExitPanel",
       [](PanelsOnDemandTest&, MainMenu& m) { m.exit(); },
       {"Question", "YesButton", "NoButton", "MoreGamesButton"}},
      {"Canvas/WatchVideoPanel",
       [](PanelsOnDemandTest&, MainMenu& m) { m.showWatchVideoPanel(); },
       {"Offer", "Coins", "CoinsVideoButton", "BigCoinsVideoButton", "CloseButton"}},
      {"Canvas/VehicleScreen",
       [](PanelsOnDemandTest& t, MainMenu&) { t.OpenVehicleScreen(); },
       {"StoreClick", "Title", "Coins", "VehicleName", "Pictures", "CarSpec", "LeftArrow", "RightArrow", "PlayButton",
        "BuyOptions", "Lock", "BackButton", "InsufficientCashPopup", "VehicleVideoPanel"}},
      {"Canvas/LevelsPanel/LevelLockedPopup",
       [](PanelsOnDemandTest& t, MainMenu&) {
         // The lock popup lies at the end of the menu path, so the row walks it in order: play,
         // mode, day or night, then the Lock on a level.
         t.Press("Canvas/MainPanel/PlayButton");
         t.Press("Canvas/ModePanel/MegaRampMode");
         t.Press("Canvas/ModePanel/ModePlayButton");
         t.Press("Canvas/DayNightPanel/DayButton");
         t.Press("Canvas/DayNightPanel/DayNightPlayButton");
         t.Press("Canvas/LevelsPanel/LevelsMega/MegaSet0/MegaLevel5/Lock");
       },
       {"Message", "TryLevelButton", "CloseButton"}},
      {"Canvas/DailyRewardPanel",
       [](PanelsOnDemandTest&, MainMenu& m) { m.open_daily_reward(); },
       {"Title", "DayLabel", "PrizeLabel", "ClaimButton", "ClaimedMark", "CloseButton"}},
      {"Canvas/LoadingForAds",
       [](PanelsOnDemandTest&, MainMenu& m) { m.show_loadingfor_ads(); },
       {"Title", "Bar", "Percentage"}},
      {"Canvas/LoadingScreen",
       [](PanelsOnDemandTest&, MainMenu& m) { m.moveToGamePlay(); },
       {"Title", "Bar", "Percentage"}},
  };
  for (const OnDemandCase& c : cases) {
    SCOPED_TRACE(c.panel);
    Open();
    // The panel object has to be found while it is still hidden; only what belongs inside it may
    // be absent.
    GameObject* panel = At(c.panel);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown(panel));
    for (const std::string& name : c.content) {
      // StoreClick is the one child that may exist before the first showing, so it skips the
      // absence check but is still expected first in the final list.
      if (name != "StoreClick") {
        EXPECT_EQ(ChildAt(panel, name), nullptr) << name << " is built with the scene";
      }
    }
    c.show(*this, *menu);
    engine.Frame();
    EXPECT_TRUE(Shown(panel));
    std::vector<std::string> children;
    for (int i = 0; i < panel->ChildCount(); ++i) children.push_back(panel->Child(i)->name());
    // Comparing whole vectors catches an extra or misplaced child as well as a missing one.
    EXPECT_EQ(children, c.content) << "the content, in the order the scene lays it out";
    engine.LoadScene("Main Menu New");  // the next case starts on a fresh menu
    engine.Frame();
  }
}

TEST_F(PanelsOnDemandTest, ABalanceLabelBuiltLateShowsWhatTheMenuLastWroteOnTheOthers) {
  PrefStore::SetInt(PrefKeys::TotalEarning, 1234);
  Open();
  EXPECT_EQ(CoinsText("Canvas/MainPanel"), "1234");
  // The balance moves while the panels are still unbuilt, and the menu says so on its labels.
  PrefStore::SetInt(PrefKeys::TotalEarning, 2000);
  menu->update_earnings();
  // A change the menu has not written yet shows nowhere, built early or late.
  PrefStore::SetInt(PrefKeys::TotalEarning, 2500);
  menu->showWatchVideoPanel();
  engine.Frame();
  // The store already holds 2500 here, so 2000 proves that the new label took the text of the last
  // update_earnings and did not read the balance itself.
  EXPECT_EQ(CoinsText("Canvas/WatchVideoPanel"), "2000");
  EXPECT_EQ(CoinsText("Canvas/MainPanel"), "2000");
  menu->update_earnings();
  EXPECT_EQ(CoinsText("Canvas/WatchVideoPanel"), "2500") << "a late label follows the balance like the others";
}

TEST_F(PanelsOnDemandTest, ContentBuiltLateIsWiredToThePanelsOwnComponents) {
  Open();
  VehicleSelection* screen = OpenVehicleScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->vehicle_name.Get(), nullptr);
  ASSERT_FALSE(screen->vehicleInfo_List.empty());
  EXPECT_EQ(screen->vehicle_name->text, screen->vehicleInfo_List.front().name);
  // Comparing pointers rather than text shows that the screen's field refers to the very label
  // found under the panel.
  EXPECT_EQ(screen->totalEarningTxt.Get(), ChildAt(At("Canvas/VehicleScreen"), "Coins")->GetComponent<Text>());
  // The press goes through a button that was built late, so the step from vehicle 0 to 1 shows
  // that its click handler was connected too.
  Press("Canvas/VehicleScreen/RightArrow");
  EXPECT_EQ(screen->activeObjectIdx, 1);

  menu->open_daily_reward();
  engine.Frame();
  auto* daily = At("Canvas/DailyRewardPanel")->GetComponent<DailyRewardPanel>();
  ASSERT_NE(daily, nullptr);
  ASSERT_TRUE(daily->CanClaim());
  // Balance and prize are both read before the press, so the expected sum rests on nothing that
  // the claim changes.
  const int before = PrefStore::GetInt(PrefKeys::TotalEarning);
  const int prize = daily->Prize();
  ASSERT_GT(prize, 0);
  Press("Canvas/DailyRewardPanel/ClaimButton");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), before + prize);
  EXPECT_EQ(CoinsText("Canvas/MainPanel"), std::to_string(before + prize))
      << "the claim reaches the menu's balance labels";
  EXPECT_FALSE(daily->claimButton->interactable);
  EXPECT_TRUE(Shown(daily->claimedMark));

  menu->show_loadingfor_ads();
  engine.Frame();
  auto* adBreak = At("Canvas/LoadingForAds")->GetComponent<Loading_for_ads>();
  ASSERT_NE(adBreak, nullptr);
  EXPECT_EQ(adBreak->bar.Get(), ChildAt(At("Canvas/LoadingForAds"), "Bar")->GetComponent<Slider>());
  EXPECT_EQ(adBreak->percentage.Get(), ChildAt(At("Canvas/LoadingForAds"), "Percentage")->GetComponent<Text>());

  // The loading component is fetched before its panel is shown, as it belongs to the panel itself;
  // its bar is only looked at after moveToGamePlay has run.
  auto* bar = At("Canvas/LoadingScreen")->GetComponent<loading>();
  ASSERT_NE(bar, nullptr);
  menu->moveToGamePlay();
  engine.RunFrames(30);
  ASSERT_NE(bar->bar.Get(), nullptr);
  EXPECT_GT(bar->bar->value(), 0.0f) << "the loading screen advances on its own bar";
  EXPECT_TRUE(bar->bar->wholeNumbers());
}

}  // namespace
}  // namespace stunt
