#pragma once

#include "platform/engine/color.h"
#include "platform/sdk/ad_format_types.h"

namespace stunt {

// The configured style of one text slot of a native template. Only a style
// with OverrideText reaches the SDK; otherwise the template keeps its own.
class NativeTextStyle {
 public:
  NativeTextStyle() = default;
  NativeTextStyle(bool overrideText, Color backgroundColor, Color textColor, int fontSize,
                  NativeTemplateFontStyle style)
      : overrideText_(overrideText),
        backgroundColor_(backgroundColor),
        textColor_(textColor),
        fontSize_(fontSize),
        style_(style) {}

  bool OverrideText() const { return overrideText_; }
  Color BackgroundColor() const { return backgroundColor_; }
  Color TextColor() const { return textColor_; }
  int FontSize() const { return fontSize_; }
  NativeTemplateFontStyle Style() const { return style_; }

 private:
  bool overrideText_ = false;
  Color backgroundColor_ = Color::White();
  Color textColor_ = Color::Black();
  int fontSize_ = 0;
  NativeTemplateFontStyle style_ = NativeTemplateFontStyle::Normal;
};

}  // namespace stunt
