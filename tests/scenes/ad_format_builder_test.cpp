/*
 * Builds the ad components from the game configuration and compares them with what the
 * configuration says, then does the same with small configurations written by the tests.
 * GameConfig is shared by the whole process, so OwnConfig puts a text in force and loads the
 * default file again when it goes out of scope. That makes block scope part of the tests: whatever
 * has to read a special configuration runs while its OwnConfig is alive. The remaining tests cover
 * refused files, numbers outside the int range, and the lookup of values by JSON pointer.
 */
#include "scenes/ad_format_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "ads/ad_manager.h"
#include "ads/ad_mob_initialization.h"
#include "ads/app_opened_ad.h"
#include "ads/banner_ad.h"
#include "ads/interstitial_rewarded_ad.h"
#include "ads/interstitiall_ad.h"
#include "ads/native_ad.h"
#include "ads/rewardedd_ad.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "scenes/consent_scenes.h"
#include "scenes/game_config.h"

namespace stunt {
namespace {

// The unit identifiers the configuration lists for a format, in order.
std::vector<std::string> ConfiguredIds(const std::string& format) {
  std::vector<std::string> ids;
  // Calling at() throws when a unit has no "id", so a faulty entry fails the test here instead of
  // shortening the expected list.
  for (const auto& unit : GameConfig::Node("/ad_units/" + format + "/units")) ids.push_back(unit.at("id"));
  return ids;
}

// Each ad format has its own unit type. The template needs nothing from it but AdUnitID, and it
// keeps the order so that lists compare element by element.
template <class Unit>
std::vector<std::string> Ids(const std::vector<Unit>& units) {
  std::vector<std::string> ids;
  for (const Unit& unit : units) ids.push_back(unit.AdUnitID());
  return ids;
}

TEST(AdFormatBuilderTest, TheAdServicesCarryTheSixFormatsAsConfigured) {
  Engine engine;
  LogCapture log;
  {
    Engine::BuildScope build(engine);
    BuildAdServices(engine);
  }
  AdManager* manager = engine.FindComponent<AdManager>();
  ASSERT_NE(manager, nullptr);
  GameObject* root = manager->gameObject();
  auto* interstitial = root->GetComponent<InterstitiallAd>();
  auto* rewarded = root->GetComponent<RewardeddAd>();
  auto* rewardedInterstitial = root->GetComponent<InterstitialRewardedAd>();
  auto* appOpen = root->GetComponent<AppOpenedAd>();
  auto* banner = root->GetComponent<BannerAd>();
  auto* native = root->GetComponent<NativeAd>();
  // The six pointers are used without further checks below, so a missing component has to end the
  // test here.
  ASSERT_TRUE(interstitial && rewarded && rewardedInterstitial && appOpen && banner && native);

  EXPECT_EQ(Ids(interstitial->_interstitialAdUnits), ConfiguredIds("interstitial"));
  EXPECT_EQ(Ids(rewarded->_rewardedAdUnits), ConfiguredIds("rewarded"));
  EXPECT_EQ(Ids(rewardedInterstitial->_rewardedInterstitialAdUnits), ConfiguredIds("rewarded_interstitial"));
  EXPECT_EQ(Ids(appOpen->_appOpenAdUnits), ConfiguredIds("app_open"));
  EXPECT_EQ(Ids(banner->_bannerAdUnits), ConfiguredIds("banner"));
  EXPECT_EQ(Ids(native->_nativeAdUnits), ConfiguredIds("native"));
  // Two empty lists would also compare equal, so this makes sure that the comparison of the
  // interstitial units had something to compare.
  EXPECT_FALSE(Ids(interstitial->_interstitialAdUnits).empty());
  // The fallback "?" keeps an absent entry from passing as an empty text that happens to match an
  // unset field.
  EXPECT_EQ(interstitial->TEST_AD_ID, GameConfig::String("/ad_units/interstitial/test_id", "?"));
  EXPECT_EQ(native->TEST_AD_ID, GameConfig::String("/ad_units/native/test_id", "?"));

  // Banner units carry their size kind and place; native ads their options and templates.
  ASSERT_GE(banner->_bannerAdUnits.size(), 2u);
  EXPECT_EQ(banner->_bannerAdUnits[0]._bannerType, BannerType::Adaptive);
  EXPECT_EQ(banner->_bannerAdUnits[1]._bannerType, BannerType::Rectangle);
  EXPECT_EQ(banner->_bannerAdUnits[1]._adPosition, AdPosition::BottomLeft);
  EXPECT_TRUE(banner->_bannerAdUnits[1].ExcludeFromAutoplay());
  ASSERT_EQ(native->_nativeAdOptions.size(), 1u);
  ASSERT_EQ(native->_nativeAdTemplates.size(), 2u);
  const NativeTemplateStyle style = native->_nativeAdTemplates[0].TemplateStyle();
  EXPECT_EQ(style.templateId, "medium");
  ASSERT_TRUE(style.primaryText.has_value());
  EXPECT_EQ(style.primaryText->style, NativeTemplateFontStyle::Bold);
  // Text styles are optional values: the first template sets one for the primary text and leaves
  // the secondary one empty.
  EXPECT_FALSE(style.secondaryText.has_value());
  EXPECT_EQ(native->_nativeAdTemplates[1].CustomSize(), (NativeAdTemplate::IntPair{320, 50}));

  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// Puts a configuration of the test's own in force while it lives.
class OwnConfig {
 public:
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before Load opens it. The result is stored and not asserted, because some tests expect the
  // file to be refused.
  explicit OwnConfig(const std::string& text) {
    const std::string path = folder_.File("game.json");
    std::ofstream(path) << text;
    loaded_ = GameConfig::Load(path, &error_);
  }
  // Loads the default file, not the configuration that was in force before. When one OwnConfig is
  // nested in another, the end of the inner one therefore ends the outer one's effect as well.
  ~OwnConfig() { GameConfig::Load(GameConfig::DefaultPath(), &error_); }
  // A copy would run the destructor a second time and bring back the default file while the
  // original is still in use.
  OwnConfig(const OwnConfig&) = delete;
  OwnConfig& operator=(const OwnConfig&) = delete;

  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }

 private:
  TempFolder folder_;
  std::string error_;
  bool loaded_ = false;
};

TEST(AdFormatBuilderTest, NumbersPastTheIntRangeReadAsAbsent) {
  Engine engine;
  GameObject* root = engine.CreateObject("AdManager");
  {
    // 5e9 and -1e12 lie outside the range of a 32-bit int, and 1e300 is far beyond any integer
    // type. Each bad position or size sits beside a valid neighbour, to show how much of the pair
    // is lost.
    const OwnConfig config(R"({"ad_units": {"native": {"units": [{"id": "n1"}], "templates": [
        {"custom_position": [5e9, 7], "custom_size": [320, -1e12], "primary_text": {"override": true, "font_size": 1e300}}
    ]}}})");
    ASSERT_TRUE(config.Loaded());
    AdFormatBuilder::AddWrappers(*root);
  }
  // Read after the special configuration has ended, so the wrappers must have taken their values
  // while they were being added.
  const auto& templates = root->GetComponent<NativeAd>()->_nativeAdTemplates;
  ASSERT_EQ(templates.size(), 1u);
  // Only the number out of range falls back to 0; its neighbour survives, so [5e9, 7] is read as 0
  // and 7.
  EXPECT_EQ(templates[0].CustomPosition(), (NativeAdTemplate::IntPair{0, 7}));
  EXPECT_EQ(templates[0].CustomSize(), (NativeAdTemplate::IntPair{320, 0}));
  ASSERT_TRUE(templates[0].TemplateStyle().primaryText.has_value());
  EXPECT_EQ(templates[0].TemplateStyle().primaryText->fontSize, 0);
}

// Start-up settings of the wrong shape never reach the builder: the file is
// refused whole, naming the first bad value, and the services are built from
// the configuration in force.
TEST(AdFormatBuilderTest, StartUpSettingsOfTheWrongShapeAreRefusedWithTheFile) {
  // Every text has a single bad value. In the last two the fields before it are valid, so the
  // message has to name the exact place, such as /ad_manager/after_start/0/delay.
  const struct {
    const char* text;
    const char* fault;
  } cases[] = {
      {R"({"ads": {"minimum_ram_mb": 1e300}})", "/ads/minimum_ram_mb: a number from 0 to 10000000 expected"},
      {R"({"ad_manager": {"after_start": [7]}})", "/ad_manager/after_start/0: an object expected"},
      {R"({"ad_manager": {"after_start": [{"wrapper": 5, "operation": "LoadBannerAdAuto"}]}})",
       "/ad_manager/after_start/0/wrapper: a text expected"},
      {R"({"ad_manager": {"after_start": [{"wrapper": "BannerAd", "operation": "LoadBannerAdAuto", "delay": "soon"}]}})",
       "/ad_manager/after_start/0/delay: a number from 0 to 3600 expected"},
  };
  for (const auto& c : cases) {
    // Declared outside the block because the message has to outlive its OwnConfig. The end of the
    // block also puts the default file back in force for the services built below.
    std::string error;
    {
      const OwnConfig config(c.text);
      EXPECT_FALSE(config.Loaded()) << c.text;
      error = config.Error();
    }
    // Searches for the fault after a colon and a space, which leaves the text in front of it out
    // of the comparison.
    EXPECT_NE(error.find(std::string(": ") + c.fault), std::string::npos) << error;
  }
  Engine engine;
  {
    Engine::BuildScope build(engine);
    BuildAdServices(engine);
  }
  const auto* start = engine.FindComponent<AdMobInitialization>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->_minimumRamRequired, static_cast<int>(GameConfig::Number("/ads/minimum_ram_mb", 0.0)));
}

// Every reader looks up the configuration in force: after another file is put
// in force the same pointers read its values (the builder's units too), a
// refused file changes nothing, and another thread reads the same.
TEST(AdFormatBuilderTest, ReadsFollowEachConfigurationPutInForce) {
  const struct {
    const char* pointer;
    double first;
    double second;
  } numbers[] = {
      {"/ads/minimum_ram_mb", 512, 2048},
      {"/ad_units/banner/units/0/refresh", 30, 45},
      {"/ad_units/banner/units/1/refresh", -1, 60},  // absent at first: the fallback
      {"not a pointer", -1, -1},
  };
  // Passes -1 as the fallback, so -1 in the table stands for a value that cannot be found. "not a
  // pointer" lacks the leading slash and gives the fallback under both configurations.
  const auto readAll = [&numbers](bool second) {
    for (const auto& c : numbers) {
      EXPECT_EQ(GameConfig::Number(c.pointer, -1), second ? c.second : c.first) << c.pointer;
    }
  };
  Engine engine;
  const OwnConfig first(
      R"({"ads": {"minimum_ram_mb": 512}, "ad_units": {"banner": {"units": [{"id": "b1", "refresh": 30}]}}})");
  ASSERT_TRUE(first.Loaded()) << first.Error();
  readAll(false);
  // Reads everything a second time, to show that a repeated lookup gives the same values as the
  // first one.
  readAll(false);
  GameObject* before = engine.CreateObject("before");
  AdFormatBuilder::AddWrappers(*before);
  EXPECT_EQ(Ids(before->GetComponent<BannerAd>()->_bannerAdUnits), (std::vector<std::string>{"b1"}));
  {
    const OwnConfig second(R"({"ads": {"minimum_ram_mb": 2048}, "ad_units": {"banner": {"units": [
        {"id": "b2", "refresh": 45}, {"id": "b3", "refresh": 60}]}}})");
    ASSERT_TRUE(second.Loaded()) << second.Error();
    readAll(true);
    // Loaded while the second configuration is in force. The file is refused, so the reads after
    // it must still give 2048, 45 and 60.
    const OwnConfig refused(R"({"ads": {"minimum_ram_mb": "lots"}})");
    EXPECT_FALSE(refused.Loaded());
    readAll(true);
    // The thread is joined at once, so its reads cannot overlap with the loading of another file.
    std::thread([&] { readAll(true); }).join();
    GameObject* after = engine.CreateObject("after");
    // Has to happen inside this block, since leaving it loads the default file and b2 and b3 would
    // be gone.
    AdFormatBuilder::AddWrappers(*after);
    EXPECT_EQ(Ids(after->GetComponent<BannerAd>()->_bannerAdUnits), (std::vector<std::string>{"b2", "b3"}));
  }
}

// A pointer finds what nlohmann's parsed json_pointer finds, for every way of
// spelling one: escapes, array indices, the end of an array, bad forms.
TEST(AdFormatBuilderTest, PointersFindWhatAParsedPointerFinds) {
  // The keys are chosen to need escapes: "c/d" is spelled c~1d and "e~f" is spelled e~0f. The key
  // "~1" is spelled ~01, which must become "~1" and not a slash. Empty keys appear at two levels,
  // and "/a/g" holds a real null.
  const OwnConfig config(R"({"a": {"b": [10, {"c/d": 1, "e~f": 2, "": 3, "~1": 4}, [5]], "g": null, "h": "text"},
      "": {"": 6}, "0": 7})");
  ASSERT_TRUE(config.Loaded()) << config.Error();
  // Besides valid paths, the list has array indices with a leading zero, a plus sign, an exponent
  // or more digits than 64 bits can hold, "-" for the place after the last element, and steps into
  // a null or a text.
  const char* pointers[] = {"",        "/a",          "/a/b",
                            "/a/b/0",  "/a/b/1/c~1d", "/a/b/1/e~0f",
                            "/a/b/1/", "/a/b/1/~01",  "/a/b/2/0",
                            "/a/b/3",  "/a/b/-",      "/a/b/01",
                            "/a/b/+1", "/a/b/0/x",    "/a/g",
                            "/a/g/x",  "/a/h/0",      "/a/x",
                            "/",       "//",          "/0",
                            "a",       "/a/b/1/e~2f", "/a/b/1/e~",
                            "/a/~",    "/a/b/1/c/d",  "/a/b/99999999999999999999",
                            "/a/b/1e0"};
  const nlohmann::json& data = GameConfig::Data();
  for (const char* pointer : pointers) {
    const nlohmann::json* expected = nullptr;
    // The library throws while parsing a malformed pointer such as "a" or "/a/~". Catching that
    // leaves expected null, so bad forms and absent values are both treated as not found.
    try {
      const nlohmann::json::json_pointer parsed(pointer);
      if (data.contains(parsed)) expected = &data.at(parsed);
    } catch (const nlohmann::json::exception&) {
    }
    const nlohmann::json& found = GameConfig::Node(pointer);
    if (expected) {
      // Compares addresses, not values: Node has to return the element inside the loaded document
      // and not an equal copy.
      EXPECT_EQ(&found, expected) << pointer;
    } else {
      EXPECT_TRUE(found.is_null()) << pointer;
      // A stored null and a failed lookup both report is_null, so the address shows that a miss
      // does not hand out the element at "/a/g".
      EXPECT_NE(&found, &data.at(nlohmann::json::json_pointer("/a/g"))) << pointer;
    }
  }
}

}  // namespace
}  // namespace stunt
