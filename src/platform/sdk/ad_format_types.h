#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/color.h"

namespace stunt {

// Plain data the ad formats pass to the network SDK: where a banner or a
// native overlay sits, how big it is, the reward a rewarded format pays, the
// options of a native load and the style of a native template.

// Anchor positions on the screen, in the SDK's numbering.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

const char* AdPositionName(AdPosition position);
// "top", "bottom", "top_left", "top_right", "bottom_left", "bottom_right", "center".
std::optional<AdPosition> AdPositionFromName(std::string_view name);

// A banner or native size in the SDK's density-independent units.
struct AdSize {
  enum class Kind { Standard, AnchoredAdaptive, MediumRectangle, Custom };
  // Asks the SDK for an adaptive size as wide as the screen.
  static constexpr int kFullWidth = -1;

  Kind kind = Kind::Standard;
  int width = 320;
  int height = 50;

  static AdSize Standard() { return {Kind::Standard, 320, 50}; }
  static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  static AdSize Custom(int width, int height) { return {Kind::Custom, width, height}; }
  bool operator==(const AdSize&) const = default;
};

// What the user earned by watching a rewarded format.
struct Reward {
  std::string type;
  double amount = 0.0;
};

// Options of a native overlay load.
struct NativeAdOptions {
  enum class AdChoicesPlacement { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
  enum class MediaAspectRatio { Unknown = 0, Any = 1, Landscape = 2, Portrait = 3, Square = 4 };

  AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRight;
  MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Any;
  bool startVideoMuted = true;
  bool operator==(const NativeAdOptions&) const = default;
};

enum class NativeTemplateFontStyle { Normal = 0, Bold = 1, Italic = 2, Monospace = 3 };

// The style of one text slot of a native template.
struct NativeTemplateTextStyle {
  Color backgroundColor;
  Color textColor;
  int fontSize = 0;
  NativeTemplateFontStyle style = NativeTemplateFontStyle::Normal;
  bool operator==(const NativeTemplateTextStyle&) const = default;
};

// The SDK's template rendering: the template ("small" or "medium"), its
// background, and the text slots the game overrides; an unset slot keeps the
// SDK's own style.
struct NativeTemplateStyle {
  static constexpr const char* kSmall = "small";
  static constexpr const char* kMedium = "medium";

  std::string templateId = kSmall;
  Color mainBackgroundColor;
  std::optional<NativeTemplateTextStyle> primaryText;
  std::optional<NativeTemplateTextStyle> secondaryText;
  std::optional<NativeTemplateTextStyle> tertiaryText;
  std::optional<NativeTemplateTextStyle> callToActionText;
  bool operator==(const NativeTemplateStyle&) const = default;
};

}  // namespace stunt
