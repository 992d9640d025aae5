/*
 * Runs the real main menu scene and checks what its start and its buttons do to the stored
 * settings, the panels, the sound and the coin balance. Values put in PrefStore before Open stand
 * for an earlier run of the game, and values read afterwards show what the menu stored. Ads come
 * from the test controller, links and quit requests are collected by the host device, and delays
 * are played through with engine.RunFor. For Volume, Music and Sound a stored 0 means on and 1
 * means off, which is easily read the wrong way round.
 */
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include "menus/menu_scene_fixture.h"
#include "menus/vehicle_selection.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/device/pref_store.h"
#include "platform/packages/calendar_clock.h"
#include "platform/packages/debug_console.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "rewards/lottery.h"
#include "rewards/wheel_manager.h"

namespace stunt {
namespace {

using testing::MenuSceneTest;
using testing::TestAdsController;

class MainMenuTest : public MenuSceneTest {
 protected:
  // A source counts as on when its object is active in the scene, because the menu silences music
  // and sounds by switching off the object that carries them.
  bool SourceOn(const Ref<AudioSource>& source) const { return source && source->gameObject()->activeInHierarchy(); }
  // The ad breaks seen so far: each one asks for an interstitial 0.8 s after it shows.
  int AdBreaks() const { return ads->interstitials; }
  // Long enough for the interstitial request at 0.8 s and for the loading cover to be gone again,
  // so that one break cannot run into the next press.
  void WaitOutAdBreak() { engine.RunFor(2.6); }
};

TEST_F(MainMenuTest, FirstStartWritesTheDefaultsOnceAndShowsEverySwitchOn) {
  // These three flags are raised first, so that the zeros checked below show that the start really
  // lowers them.
  PrefStore::SetInt(PrefKeys::DummyLevel, 1);
  PrefStore::SetInt(PrefKeys::UseDummyCar, 1);
  PrefStore::SetInt(PrefKeys::ShowAdsHere, 1);
  Open();
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MasterVolume), 1.0f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MusicVolume), 1.0f);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::VolumeOnce), 1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::MusicOnce), 1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::ModeLock), 1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Tutorial), 1);
  for (const char* key :
       {PrefKeys::DummyLevel, PrefKeys::UseDummyCar, PrefKeys::ShowAdsHere, PrefKeys::UseFlooringId}) {
    EXPECT_EQ(PrefStore::GetInt(key), 0) << key;
  }
  EXPECT_FALSE(device.MultiTouchEnabled());
  // Each pair holds the glow for on at 0 and the glow for off at 1, and exactly one of the two is
  // lit.
  for (auto* glows : {&menu->volumeGlow, &menu->musicglow, &menu->soundsGlow}) {
    EXPECT_TRUE((*glows)[0]->activeSelf());
    EXPECT_FALSE((*glows)[1]->activeSelf());
  }
  EXPECT_TRUE(SourceOn(menu->musicAudioSource));
  EXPECT_TRUE(menu->musicAudioSource->isPlaying());
  EXPECT_TRUE(SourceOn(menu->soundAudioSource));
  EXPECT_FLOAT_EQ(menu->master_volume->value(), 1.0f);
  EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 1.0f);
  EXPECT_TRUE(Shown(menu->menu));
  EXPECT_TRUE(Shown(menu->store_assets));
  EXPECT_TRUE(Shown(menu->store_camera));
  EXPECT_FALSE(Shown(menu->PlayButton));
  // Mode 1 is open on every start.
  GameObject* mode2 = menu->mode2->gameObject();
  EXPECT_TRUE(mode2->Child(0)->activeSelf());
  EXPECT_FALSE(mode2->Child(1)->activeSelf());
  EXPECT_TRUE(menu->mode2->interactable);
  EXPECT_TRUE(log.Contains("volume ON"));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(MainMenuTest, TheWheelAndLotteryPanelsAreFilledWhenFirstShownAsIfBuiltWithTheScene) {
  Open();
  GameObject* spin = At("Canvas/SpinPanel");
  GameObject* lottery = At("Canvas/LotteryPanel");
  ASSERT_TRUE(spin && lottery);
  // The panel's content and its WheelManager are both added at the first showing, so neither may
  // be there yet.
  EXPECT_EQ(spin->ChildCount(), 1) << "only the close button is built with the scene";
  EXPECT_EQ(spin->GetComponent<WheelManager>(), nullptr);
  EXPECT_EQ(lottery->ChildCount(), 1);
  // The local variable lottery hides the type of the same name, so the type has to be written as
  // class lottery here.
  EXPECT_EQ(lottery->GetComponent<class lottery>(), nullptr);

  Press("Canvas/MainPanel/SpinButton");
  ASSERT_TRUE(Shown(spin));
  ASSERT_NE(spin->GetComponent<WheelManager>(), nullptr);
  EXPECT_EQ(spin->Child(0)->name(), "CloseButton") << "the close button keeps its place";
  // Counted from the end, because the test fixes only the first child and the last two, not how
  // many pieces lie between them.
  EXPECT_EQ(spin->Child(spin->ChildCount() - 2)->name(), "SlideSpinPanel");
  EXPECT_EQ(spin->Child(spin->ChildCount() - 1)->name(), "WinPopup");
  Press("Canvas/SpinPanel/CloseButton");
  EXPECT_FALSE(Shown(spin));
  // The count after the first showing is the measure: building again at the second showing would
  // raise it.
  const int built = spin->ChildCount();
  Press("Canvas/MainPanel/SpinButton");
  EXPECT_EQ(spin->ChildCount(), built) << "the content is built once";
  Press("Canvas/SpinPanel/CloseButton");
  Press("Canvas/MainPanel/LotteryButton");
  ASSERT_TRUE(Shown(lottery));
  EXPECT_NE(lottery->GetComponent<class lottery>(), nullptr);
  EXPECT_NE(At("Canvas/LotteryPanel/LotterySlider"), nullptr);
  EXPECT_EQ(lottery->Child(0)->name(), "CloseButton");
}

TEST_F(MainMenuTest, LaterStartsKeepThePlayersAudioSettings) {
  // With both Once flags set the start must not write its defaults of 1.0 over the stored volumes
  // below.
  PrefStore::SetInt(PrefKeys::VolumeOnce, 1);
  PrefStore::SetInt(PrefKeys::MusicOnce, 1);
  PrefStore::SetFloat(PrefKeys::MasterVolume, 0.0f);
  PrefStore::SetFloat(PrefKeys::MusicVolume, 0.4f);
  PrefStore::SetInt(PrefKeys::Volume, 1);
  PrefStore::SetInt(PrefKeys::Music, 1);
  PrefStore::SetInt(PrefKeys::Sound, 1);
  Open();
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MasterVolume), 0.0f);
  EXPECT_FLOAT_EQ(menu->music_volume->value(), 0.4f);
  // The music source gets its stored volume even though its object is switched off, so the level
  // is right when music comes back on.
  EXPECT_FLOAT_EQ(menu->musicAudioSource->volume(), 0.4f);
  EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.0f);
  for (auto* glows : {&menu->volumeGlow, &menu->musicglow, &menu->soundsGlow}) {
    EXPECT_FALSE((*glows)[0]->activeSelf());
    EXPECT_TRUE((*glows)[1]->activeSelf());
  }
  EXPECT_FALSE(SourceOn(menu->musicAudioSource));
  EXPECT_FALSE(SourceOn(menu->soundAudioSource));
  EXPECT_TRUE(log.Contains("volume OFF"));
}

TEST_F(MainMenuTest, ComingBackFromTheNextButtonLandsOnTheModePanel) {
  // FromNext works for one start: it sends the menu to the mode panel and is back at 0 afterwards.
  PrefStore::SetInt(PrefKeys::FromNext, 1);
  Open();
  EXPECT_TRUE(Shown(menu->modePannel));
  EXPECT_FALSE(Shown(menu->menu));
  EXPECT_FALSE(Shown(menu->store_assets));
  EXPECT_FALSE(Shown(menu->store_camera));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::FromNext), 0);
}

TEST_F(MainMenuTest, BackButtonsBreakForAnAdOnceInThreeAndClosingTheSettingsEveryTime) {
  Open();
  std::vector<int> afterBack;
  for (int i = 0; i < 3; ++i) {
    Press("Canvas/MainPanel/PlayButton");
    EXPECT_TRUE(Shown(menu->modePannel));
    Press("Canvas/ModePanel/ModeBackButton");
    EXPECT_TRUE(Shown(menu->menu));
    WaitOutAdBreak();
    afterBack.push_back(AdBreaks());
  }
  // The first of the three back steps brings the ad and the next two bring none, so the total
  // stays at 1. After the third the counter is at 0 again.
  EXPECT_EQ(afterBack, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::AdsCounter), 0);

  for (int i = 0; i < 3; ++i) {
    Press("Canvas/MainPanel/SettingsButton");
    Press("Canvas/SettingsPanel/CloseButton");
    EXPECT_TRUE(Shown(menu->Loading_ForADs));
    WaitOutAdBreak();
    EXPECT_FALSE(Shown(menu->Loading_ForADs));
    // One ad came from the back steps and each close adds another, which gives 2, 3 and 4. The
    // counter stays out of it and still reads 0 at the end.
    EXPECT_EQ(AdBreaks(), 2 + i);
  }
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::AdsCounter), 0);
}

TEST_F(MainMenuTest, TheMasterSliderAtZeroMutesAndStoresVolumeOffInTheSameFrame) {
  Open();
  Press("Canvas/MainPanel/SettingsButton");
  engine.Frame();
  // Both sliders change between two frames, so a single frame has to carry them to the store, the
  // listener, the music source and the glows.
  menu->master_volume->SetValue(0.0f);
  menu->music_volume->SetValue(0.3f);
  engine.Frame();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 1);
  EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.0f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MasterVolume), 0.0f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MusicVolume), 0.3f);
  EXPECT_FLOAT_EQ(menu->musicAudioSource->volume(), 0.3f);
  EXPECT_TRUE(Shown(menu->volumeGlow[1]));
  EXPECT_FALSE(Shown(menu->volumeGlow[0]));

  // Any move above zero is enough to turn the volume back on; no button press is needed.
  menu->master_volume->SetValue(0.6f);
  engine.Frame();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 0);
  EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.6f);
  EXPECT_TRUE(Shown(menu->volumeGlow[0]));

  // With the settings closed the slider is no longer stored, but still drives the volume.
  Press("Canvas/SettingsPanel/CloseButton");
  menu->master_volume->SetValue(0.2f);
  engine.Frame();
  // The store keeps the 0.6 from while the settings were open, and the listener follows the slider
  // to 0.2.
  EXPECT_FLOAT_EQ(PrefStore::GetFloat(PrefKeys::MasterVolume), 0.6f);
  EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.2f);
}

TEST_F(MainMenuTest, VolumeAndMusicButtonsSwitchAndStore) {
  Open();
  Press("Canvas/MainPanel/SettingsButton");
  Press("Canvas/SettingsPanel/VolumeOffButton");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Volume), 1);
  EXPECT_FLOAT_EQ(menu->master_volume->value(), 0.0f);
  Press("Canvas/SettingsPanel/VolumeOnButton");
  EXPECT_FLOAT_EQ(menu->master_volume->value(), 1.0f);
  Press("Canvas/SettingsPanel/MusicOffButton");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Music), 1);
  EXPECT_FALSE(SourceOn(menu->musicAudioSource));
  EXPECT_TRUE(Shown(menu->musicglow[1]));
  EXPECT_FALSE(Shown(menu->musicglow[0]));
  EXPECT_TRUE(log.Contains("Music OF"));
  Press("Canvas/SettingsPanel/MusicOnButton");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Music), 0);
  // Activating the object is not enough: the music must also be playing again, which the next
  // check covers.
  EXPECT_TRUE(SourceOn(menu->musicAudioSource));
  EXPECT_TRUE(menu->musicAudioSource->isPlaying());
  EXPECT_TRUE(log.Contains("Music ON"));
}

TEST_F(MainMenuTest, SoundsOffLetsTheClickFinishAndSoundsOnCancelsAPendingSwitchOff) {
  Open();
  Press("Canvas/MainPanel/SettingsButton");
  Press("Canvas/SettingsPanel/SoundOffButton");
  // The choice is stored at once, and only the switching off of the source waits.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Sound), 1);
  EXPECT_TRUE(menu->btnClick->isPlaying());
  EXPECT_TRUE(Shown(menu->soundsGlow[1]));
  // The source is still on after 0.1 s and off after 0.1 + 0.15 = 0.25 s, so the delay ends
  // somewhere between the two.
  engine.RunFor(0.1);
  EXPECT_TRUE(SourceOn(menu->soundAudioSource));
  engine.RunFor(0.15);
  EXPECT_FALSE(SourceOn(menu->soundAudioSource));

  Press("Canvas/SettingsPanel/SoundOnButton");
  EXPECT_TRUE(SourceOn(menu->soundAudioSource));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Sound), 0);

  // Off and straight back on: the late switch-off must not silence the game.
  Press("Canvas/SettingsPanel/SoundOffButton");
  engine.RunFor(0.05);
  Press("Canvas/SettingsPanel/SoundOnButton");
  // Well past the delay of the first press, so a switch-off that was still pending would have
  // struck by now.
  engine.RunFor(0.5);
  EXPECT_TRUE(SourceOn(menu->soundAudioSource));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Sound), 0);
  EXPECT_TRUE(Shown(menu->soundsGlow[0]));
  EXPECT_FALSE(Shown(menu->soundsGlow[1]));
}

TEST_F(MainMenuTest, SteeringModeIsHighlightedStoredAndRestoredOnTheNextStart) {
  // The stored number is the position in the controls list: 1 stands for the steering wheel and 2
  // for the gyro.
  PrefStore::SetInt(PrefKeys::Controls, 1);
  Open();
  EXPECT_TRUE(menu->controls[1]->activeSelf());
  EXPECT_FALSE(menu->controls[0]->activeSelf());
  EXPECT_EQ(VehicleInputs::mobileController, MobileController::SteeringWheel);
  Press("Canvas/MainPanel/SettingsButton");
  Press("Canvas/SettingsPanel/Steering/Tilt");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Controls), 2);
  EXPECT_EQ(VehicleInputs::mobileController, MobileController::Gyro);
  EXPECT_TRUE(Shown(menu->controls[2]));
  EXPECT_FALSE(Shown(menu->controls[1]));

  log.Clear();
  // A number without a steering mode must leave the store and the live controller as they were and
  // log one error.
  menu->SetMobileController(7);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Controls), 2);
  EXPECT_EQ(VehicleInputs::mobileController, MobileController::Gyro);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(MainMenuTest, CoinVideosPayOnlyWhenEarnedAndShowThePopupForThreeSeconds) {
  PrefStore::SetInt(PrefKeys::TotalEarning, 100);
  Open();
  Press("Canvas/MainPanel/FreeCoinsButton");
  ads->rewardMode = TestAdsController::RewardMode::Refuse;
  Press("Canvas/WatchVideoPanel/CoinsVideoButton");
  EXPECT_FALSE(MainMenu::addreward) << "a refused video owes nothing";
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 100);
  EXPECT_FALSE(Shown(menu->rewarded_popup));

  // Hold keeps the reward open until GrantPending, so the test can change the clock between the
  // press and the payment.
  ads->rewardMode = TestAdsController::RewardMode::Hold;
  Press("Canvas/WatchVideoPanel/BigCoinsVideoButton");
  // A time scale of 0 stands for a game frozen while the video plays. The grant has to set it back
  // to 1, as checked below.
  engine.clock().SetTimeScale(0.0f);
  ads->GrantPending();
  // The refused video left the balance at 100 and the big one adds 350.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 450);
  EXPECT_EQ(engine.clock().TimeScale(), 1.0f);
  for (const Ref<Text>& label : menu->earnings) EXPECT_EQ(label->text, "450");
  EXPECT_TRUE(Shown(menu->rewarded_popup));
  // 2.9 and then 0.2 seconds more put one check on each side of the popup's three seconds.
  engine.RunFor(2.9);
  EXPECT_TRUE(Shown(menu->rewarded_popup));
  engine.RunFor(0.2);
  EXPECT_FALSE(Shown(menu->rewarded_popup));
  // One request for the refused video and one for the held one.
  EXPECT_EQ(ads->rewardedRequests, 2);

  // Pays 500 directly, without a video: 450 + 500 = 950.
  menu->Fivekad();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 950);
  EXPECT_EQ(menu->earnings.front()->text, "950");
}

TEST_F(MainMenuTest, AMenuStartLowersThePendingRewardFlags) {
  // The flags are static and so outlive a scene; without the reset a menu could start with a
  // reward left over from the one before.
  MainMenu::addreward = true;
  MainMenu::unlock_level = true;
  Open();
  EXPECT_FALSE(MainMenu::addreward);
  EXPECT_FALSE(MainMenu::unlock_level);
  EXPECT_EQ(MainMenu::instance.Get(), menu);
}

TEST_F(MainMenuTest, WithoutAPlacementControllerAVideoButtonOnlyLogs) {
  Open();
  // Destruction is carried out by the following frame. The ads pointer must not be used after
  // that.
  engine.Destroy(ads);
  engine.Frame();
  // Clears the shared reference too, so that the menu finds no controller at all.
  AllAdsController::instance.Reset();
  log.Clear();
  menu->watchRewardVideo();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(MainMenuTest, LinksOpenTheirAddressesAndYesQuits) {
  Open();
  struct Link {
    const char* button;
    // Points at the menu's own field, so the loop can fill in an address just before the press
    // that reads it.
    std::string* url;
  };
  const Link links[] = {{"RateUsButton", &menu->rateUsUrl},
                        {"MoreAppsButton", &menu->moreAppsUrl},
                        {"PrivacyButton", &menu->privacyPolicyUrl},
                        {"CrossPromotion/TaxiButton", &menu->taxiUrl},
                        {"CrossPromotion/ParkingButton", &menu->parkingUrl},
                        {"CrossPromotion/ShootingButton", &menu->shootingUrl},
                        {"CrossPromotion/SpeedTestButton", &menu->speedUrl},
                        {"CrossPromotion/DriftButton", &menu->driftUrl}};
  std::vector<std::string> expected;
  for (const Link& link : links) {
    *link.url = std::string("https://example.com/") + link.button;
    expected.push_back(*link.url);
    Press(std::string("Canvas/MainPanel/") + link.button);
  }
  // The comparison covers the order as well, so a button wired to another link's field would show
  // up.
  EXPECT_EQ(device.OpenedUrls(), expected);
  log.Clear();
  // An empty address opens nothing and logs one error instead.
  menu->rateUsUrl.clear();
  menu->rateUs();
  EXPECT_EQ(device.OpenedUrls().size(), expected.size());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

  Press("Canvas/MainPanel/ExitButton");
  EXPECT_TRUE(Shown(menu->exitPanel));
  Press("Canvas/ExitPanel/NoButton");
  EXPECT_TRUE(Shown(menu->menu));
  // Declining must not reach the device; the one request counted below comes from the yes button.
  EXPECT_EQ(device.QuitRequests(), 0);
  Press("Canvas/MainPanel/ExitButton");
  Press("Canvas/ExitPanel/YesButton");
  EXPECT_EQ(device.QuitRequests(), 1);
}

TEST_F(MainMenuTest, TheDailyRewardPaysOncePerDayIntoTheMenuBalance) {
  // Pins the day before the menu starts, so the claim and the check after it fall on the same
  // date.
  CalendarClock::Set(CalendarClock::DayNumber(2024, 3, 1));
  Open();
  Press("Canvas/MainPanel/DailyRewardButton");
  Press("Canvas/DailyRewardPanel/ClaimButton");
  // The balance starts at 0, so what it holds now is the reward itself. The amount is left open
  // here; only its sign matters.
  const int first = PrefStore::GetInt(PrefKeys::TotalEarning);
  EXPECT_GT(first, 0);
  EXPECT_EQ(menu->earnings.front()->text, std::to_string(first));
  EXPECT_FALSE(At("Canvas/DailyRewardPanel/ClaimButton")->GetComponent<Button>()->IsClickable());
  Press("Canvas/DailyRewardPanel/CloseButton");
  EXPECT_FALSE(Shown(menu->dailyRewardPanel));
}

// The free coins are a tester's command of the debug console: a development
// build opens it with the menu, and the command still pays into a menu loaded later.
TEST_F(MainMenuTest, TheConsolesCoinCommandPaysFiveHundredIntoTheLiveMenu) {
  PrefStore::SetInt(PrefKeys::TotalEarning, 100);
  Open();
  ASSERT_NE(DebugConsole::instance.Get(), nullptr);
  Press("DebugConsole/Window/Commands/+500 COINS");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 600);
  for (const Ref<Text>& label : menu->earnings) EXPECT_EQ(label->text, "600");

  // Loads the scene again and points menu at the new instance, so the labels read below belong to
  // the second menu: 600 + 500 = 1100.
  Open();
  Press("DebugConsole/Window/Commands/+500 COINS");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 1100);
  for (const Ref<Text>& label : menu->earnings) EXPECT_EQ(label->text, "1100");
}

}  // namespace
}  // namespace stunt
