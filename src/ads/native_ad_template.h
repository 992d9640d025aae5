#pragma once

#include <utility>

#include "ads/native_text_style.h"
#include "platform/engine/bindings.h"
#include "platform/engine/color.h"
#include "platform/sdk/ad_format_types.h"

namespace stunt {

// A configured native template: where the ad goes (an anchor, or an explicit
// point unless CustomPosition is (0, 0)), the SDK template to draw ("small"
// or "medium") at its own size unless CustomSize is not (0, 0), the background
// colour and the styles of the four text slots.
class NativeAdTemplate {
 public:
  enum class Size { Small = 0, Medium = 1 };
  using IntPair = std::pair<int, int>;

  // The template's fields by name: pairs read as "x,y", colours as "r,g,b,a",
  // text styles as "size N" (with " override" when the slot's text is styled).
  static const RecordBindings& Bindings();

  NativeAdTemplate() = default;
  NativeAdTemplate(AdPosition position, IntPair customPosition, Size size, IntPair customSize, Color bgColor,
                   NativeTextStyle primaryText, NativeTextStyle secondaryText, NativeTextStyle tertiaryText,
                   NativeTextStyle callToActionText)
      : position_(position),
        customPosition_(customPosition),
        _size(size),
        customSize_(customSize),
        _bgColor(bgColor),
        _primaryText(primaryText),
        _secondaryText(secondaryText),
        _tertiaryText(tertiaryText),
        _callToActionText(callToActionText) {}

  AdPosition Position() const { return position_; }
  IntPair CustomPosition() const { return customPosition_; }
  IntPair CustomSize() const { return customSize_; }

  // The SDK's template style: the template id, the background, and a text
  // style for each slot whose OverrideText is set.
  NativeTemplateStyle TemplateStyle() const;

 private:
  AdPosition position_ = AdPosition::Bottom;
  IntPair customPosition_{0, 0};
  Size _size = Size::Small;
  IntPair customSize_{0, 0};
  Color _bgColor = Color::White();
  NativeTextStyle _primaryText;
  NativeTextStyle _secondaryText;
  NativeTextStyle _tertiaryText;
  NativeTextStyle _callToActionText;
};

}  // namespace stunt
