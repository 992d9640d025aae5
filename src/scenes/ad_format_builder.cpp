/*
 * Builds the ad wrappers on one object from the ad_units part of the game config. AddWrappers goes
 * through the formats, and each adder fetches its section, adds the component and fills its test
 * id and unit lists through the small typed readers at the top. Those readers replace missing or
 * mistyped values with defaults instead of failing, so a faulty entry does not stop the rest from
 * loading. A format left without units is reported in the log but keeps its wrapper.
 */
#include "scenes/ad_format_builder.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ads/app_opened_ad.h"
#include "ads/banner_ad.h"
#include "ads/interstitial_rewarded_ad.h"
#include "ads/interstitiall_ad.h"
#include "ads/native_ad.h"
#include "ads/rewardedd_ad.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "scenes/game_config.h"

namespace stunt {
namespace {

using Json = nlohmann::json;

// find gives end() on a node that is not an object, so this reader and the ones below fall back
// for such nodes too. A value of another type counts as missing.
std::string Text(const Json& node, const char* key, const std::string& fallback = {}) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool Flag(const Json& node, const char* key, bool fallback = false) {
  const auto it = node.find(key);
  return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A number past the int range counts as no number: converting it would be undefined.
int IntOr(const Json& value, int fallback) {
  if (!value.is_number()) return fallback;
  // A double holds every int exactly, so the range test is exact. Fractions are cut off: 2.9 gives
  // 2, while 3000000000 gives the fallback.
  const double number = value.get<double>();
  const bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(number) : fallback;
}

int Whole(const Json& node, const char* key, int fallback = 0) {
  const auto it = node.find(key);
  return it != node.end() ? IntOr(*it, fallback) : fallback;
}

// A wrong length voids the whole pair, but a bad element only becomes 0: ["a", 50] gives {0, 50}
// and [50] gives {0, 0}.
std::pair<int, int> IntPair(const Json& node, const char* key) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() != 2) return {0, 0};
  return {IntOr((*it)[0], 0), IntOr((*it)[1], 0)};
}

// Takes all four components or none, so one bad entry brings back the whole fallback. Numbers are
// passed on unscaled and unclamped, so 255 stays 255.
Color ColorOf(const Json& node, const char* key, Color fallback) {
  const auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() != 4) return fallback;
  for (const Json& part : *it) {
    if (!part.is_number()) return fallback;
  }
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// A missing or non-string position means bottom without a log line; only a name that is not
// recognised is reported. Native templates use this as well as banners.
AdPosition PositionOf(const Json& node, const char* key) {
  const std::string name = Text(node, key, "bottom");
  if (const auto position = AdPositionFromName(name)) return *position;
  Log::Error("Ad units config: unknown position '" + name + "'; the banner goes to the bottom");
  return AdPosition::Bottom;
}

BannerType BannerTypeOf(const Json& node) {
  const std::string name = Text(node, "type", "adaptive");
  if (name == "normal") return BannerType::Normal;
  if (name == "rectangle") return BannerType::Rectangle;
  // Reached by the default as well, so the name is compared once more to report only names that
  // are really unknown.
  if (name != "adaptive") Log::Error("Ad units config: unknown banner type '" + name + "'; adaptive is used");
  return BannerType::Adaptive;
}

// Unlike the banner type, an unknown style falls back to normal without a log line.
NativeTemplateFontStyle FontStyleOf(const Json& node) {
  const std::string name = Text(node, "style", "normal");
  if (name == "bold") return NativeTemplateFontStyle::Bold;
  if (name == "italic") return NativeTemplateFontStyle::Italic;
  if (name == "monospace") return NativeTemplateFontStyle::Monospace;
  return NativeTemplateFontStyle::Normal;
}

NativeTextStyle TextStyleOf(const Json& format, const char* key) {
  const auto it = format.find(key);
  // No section gives a value-initialised style, whereas an empty object gives white, black, size 0
  // and the normal font with the override off.
  if (it == format.end() || !it->is_object()) return {};
  const Json& node = *it;
  // The values are matched by position, so their order must follow the members of NativeTextStyle.
  return {Flag(node, "override"), ColorOf(node, "background_color", Color::White()),
          ColorOf(node, "text_color", Color::Black()), Whole(node, "font_size"), FontStyleOf(node)};
}

NativeAdOptions OptionsOf(const Json& node) {
  using Placement = NativeAdOptions::AdChoicesPlacement;
  using Ratio = NativeAdOptions::MediaAspectRatio;
  // Starts from the type's own defaults; a name that matches none of the tests below leaves them
  // in place.
  NativeAdOptions options;
  const std::string placement = Text(node, "ad_choices_placement", "top_right");
  if (placement == "top_left") options.adChoicesPlacement = Placement::TopLeft;
  if (placement == "bottom_right") options.adChoicesPlacement = Placement::BottomRight;
  if (placement == "bottom_left") options.adChoicesPlacement = Placement::BottomLeft;
  const std::string ratio = Text(node, "media_aspect_ratio", "any");
  if (ratio == "landscape") options.mediaAspectRatio = Ratio::Landscape;
  if (ratio == "portrait") options.mediaAspectRatio = Ratio::Portrait;
  if (ratio == "square") options.mediaAspectRatio = Ratio::Square;
  // Videos start muted unless the config says false outright.
  options.startVideoMuted = Flag(node, "start_video_muted", true);
  return options;
}

NativeAdTemplate TemplateOf(const Json& node) {
  const NativeAdTemplate::Size size =
      Text(node, "size", "small") == "medium" ? NativeAdTemplate::Size::Medium : NativeAdTemplate::Size::Small;
  // Filled by position as well: a change to the order in NativeAdTemplate has to be repeated here.
  return {PositionOf(node, "position"),
          IntPair(node, "custom_position"),
          size,
          IntPair(node, "custom_size"),
          ColorOf(node, "bg_color", Color::White()),
          TextStyleOf(node, "primary_text"),
          TextStyleOf(node, "secondary_text"),
          TextStyleOf(node, "tertiary_text"),
          TextStyleOf(node, "call_to_action_text")};
}

const Json& Section(const char* format) { return GameConfig::Node(std::string("/ad_units/") + format); }

const Json& List(const Json& section, const char* key) {
  // A static array gives the function something lasting to refer to when the key is absent or not
  // a list, so callers can loop without a check.
  static const Json empty = Json::array();
  const auto it = section.is_object() ? section.find(key) : section.end();
  return section.is_object() && it != section.end() && it->is_array() ? *it : empty;
}

// The plain units of a full-screen format: an identifier and the exclusion.
template <class Unit>
std::vector<Unit> UnitsOf(const Json& section) {
  // Units keep the order of the config. An entry without an id still makes a unit, with an empty
  // id.
  std::vector<Unit> units;
  for (const Json& node : List(section, "units"))
    units.emplace_back(Text(node, "id"), Flag(node, "exclude_from_autoplay"));
  return units;
}

// Wrapper and Unit are both deduced from the member pointer, so the list must be declared in the
// wrapper class itself; a member inherited from a base would make Wrapper the base.
template <class Wrapper, class Unit>
Wrapper* AddFullScreen(GameObject& root, const char* format, std::vector<Unit> Wrapper::*units) {
  const Json& section = Section(format);
  auto* wrapper = root.AddComponent<Wrapper>();
  wrapper->TEST_AD_ID = section.is_object() ? Text(section, "test_id") : std::string();
  wrapper->*units = UnitsOf<Unit>(section);
  if ((wrapper->*units).empty()) Log::Error(std::string("Ad units config: no ") + format + " units are configured");
  return wrapper;
}

// Banners have their own adder because each unit also carries a position and a type, which UnitsOf
// does not read.
void AddBanner(GameObject& root) {
  const Json& section = Section("banner");
  auto* banner = root.AddComponent<BannerAd>();
  banner->TEST_AD_ID = section.is_object() ? Text(section, "test_id") : std::string();
  for (const Json& node : List(section, "units")) {
    banner->_bannerAdUnits.emplace_back(Text(node, "id"), Flag(node, "exclude_from_autoplay"),
                                        PositionOf(node, "position"), BannerTypeOf(node));
  }
  if (banner->_bannerAdUnits.empty()) Log::Error("Ad units config: no banner units are configured");
}

void AddNative(GameObject& root) {
  const Json& section = Section("native");
  auto* native = root.AddComponent<NativeAd>();
  native->TEST_AD_ID = section.is_object() ? Text(section, "test_id") : std::string();
  native->_nativeAdUnits = UnitsOf<NativeAdUnit>(section);
  // Options and templates are lists of their own, read independently of the units; only missing
  // units are reported.
  for (const Json& node : List(section, "options")) native->_nativeAdOptions.push_back(OptionsOf(node));
  for (const Json& node : List(section, "templates")) native->_nativeAdTemplates.push_back(TemplateOf(node));
  if (native->_nativeAdUnits.empty()) Log::Error("Ad units config: no native units are configured");
}

}  // namespace

void AdFormatBuilder::AddWrappers(GameObject& adManagerObject) {
  AddBanner(adManagerObject);
  AddNative(adManagerObject);
  AddFullScreen(adManagerObject, "interstitial", &InterstitiallAd::_interstitialAdUnits);
  AddFullScreen(adManagerObject, "rewarded", &RewardeddAd::_rewardedAdUnits);
  AddFullScreen(adManagerObject, "rewarded_interstitial", &InterstitialRewardedAd::_rewardedInterstitialAdUnits);
  AddFullScreen(adManagerObject, "app_open", &AppOpenedAd::_appOpenAdUnits);
}

}  // namespace stunt
