/*
 * Turns a configured template into two forms: short texts for reading its fields by name, and the
 * style object handed to the SDK when an ad is drawn. Anchor, point and size are not part of that
 * style; whoever renders the ad reads them from the accessors.
 */
#include "ads/native_ad_template.h"

#include <cstdio>
#include <optional>
#include <string>

namespace stunt {

namespace {

std::string PairText(const std::pair<int, int>& p) { return std::to_string(p.first) + "," + std::to_string(p.second); }

std::string ColorText(const Color& c) {
  // Four %g values of at most 13 characters, three commas and the terminator need 56 bytes, so 96
  // cannot truncate. Components 0.5, 0, 1, 1 read as "0.5,0,1,1".
  char buf[96];
  std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", c.r, c.g, c.b, c.a);
  return buf;
}

// Font size 14 with the override set reads as "size 14 override".
std::string StyleText(const NativeTextStyle& s) {
  return "size " + std::to_string(s.FontSize()) + (s.OverrideText() ? " override" : "");
}

}  // namespace

const RecordBindings& NativeAdTemplate::Bindings() {
  using T = NativeAdTemplate;
  // The readers capture this lambda by copy because the static table outlives the call. The cast
  // is unchecked, so r must point to a NativeAdTemplate.
  const auto of = [](const void* r) -> const T& { return *static_cast<const T*>(r); };
  static const RecordBindings bindings =
      RecordBindings("NativeAdTemplate")
          .Getter("Position", &T::Position)
          .Read("CustomPosition", [of](const void* r) { return FieldValue(PairText(of(r).CustomPosition())); })
          .Field("_size", &T::_size)
          .Read("CustomSize", [of](const void* r) { return FieldValue(PairText(of(r).CustomSize())); })
          .Read("_bgColor", [of](const void* r) { return FieldValue(ColorText(of(r)._bgColor)); })
          .Read("_primaryText", [of](const void* r) { return FieldValue(StyleText(of(r)._primaryText)); })
          .Read("_secondaryText", [of](const void* r) { return FieldValue(StyleText(of(r)._secondaryText)); })
          .Read("_tertiaryText", [of](const void* r) { return FieldValue(StyleText(of(r)._tertiaryText)); })
          .Read("_callToActionText", [of](const void* r) { return FieldValue(StyleText(of(r)._callToActionText)); });
  return bindings;
}
namespace {

std::optional<NativeTemplateTextStyle> TextStyle(const NativeTextStyle& style) {
  // An empty optional keeps a slot's unused defaults, such as font size 0, away from the SDK.
  if (!style.OverrideText()) return std::nullopt;
  return NativeTemplateTextStyle{style.BackgroundColor(), style.TextColor(), style.FontSize(), style.Style()};
}

}  // namespace

NativeTemplateStyle NativeAdTemplate::TemplateStyle() const {
  NativeTemplateStyle style;
  style.mainBackgroundColor = _bgColor;
  // Every value other than Medium is drawn with the small template.
  style.templateId = _size == Size::Medium ? NativeTemplateStyle::kMedium : NativeTemplateStyle::kSmall;
  style.primaryText = TextStyle(_primaryText);
  style.secondaryText = TextStyle(_secondaryText);
  style.tertiaryText = TextStyle(_tertiaryText);
  style.callToActionText = TextStyle(_callToActionText);
  return style;
}

}  // namespace stunt
