#include "ads/native_ad_template.h"

#include <optional>

namespace stunt {
namespace {

std::optional<NativeTemplateTextStyle> TextStyle(const NativeTextStyle& style) {
  if (!style.OverrideText()) return std::nullopt;
  return NativeTemplateTextStyle{style.BackgroundColor(), style.TextColor(), style.FontSize(), style.Style()};
}

}  // namespace

NativeTemplateStyle NativeAdTemplate::TemplateStyle() const {
  NativeTemplateStyle style;
  style.mainBackgroundColor = _bgColor;
  style.templateId = _size == Size::Medium ? NativeTemplateStyle::kMedium : NativeTemplateStyle::kSmall;
  style.primaryText = TextStyle(_primaryText);
  style.secondaryText = TextStyle(_secondaryText);
  style.tertiaryText = TextStyle(_tertiaryText);
  style.callToActionText = TextStyle(_callToActionText);
  return style;
}

}  // namespace stunt
