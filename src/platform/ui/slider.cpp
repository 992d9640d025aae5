/*
 * Holds a value inside a range and tells listeners when it changes. Set() is where the value is
 * written: it constrains the request, drops it if nothing changes, then stores and notifies. The
 * range and whole-number setters send the current value through it again.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* Slider::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Slider")
          .FieldGetter("value", [](Component& c) { return FieldValue(static_cast<Slider&>(c).value()); })
          .FieldGetter("minValue", [](Component& c) { return FieldValue(static_cast<Slider&>(c).minValue()); })
          .FieldGetter("maxValue", [](Component& c) { return FieldValue(static_cast<Slider&>(c).maxValue()); })
          .FieldGetter("wholeNumbers", [](Component& c) { return FieldValue(static_cast<Slider&>(c).wholeNumbers()); });
  return &bindings;
}

void Slider::SetMinValue(float minValue) {
  if (minValue_ == minValue) return;
  minValue_ = minValue;
  Set(value_, true);
}

void Slider::SetMaxValue(float maxValue) {
  if (maxValue_ == maxValue) return;
  maxValue_ = maxValue;
  // Lowering the maximum from 10 to 5 with the value at 8 moves it to 5 and notifies; raising it
  // again leaves 5, as the old value is not kept.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  if (wholeNumbers_ == wholeNumbers) return;
  wholeNumbers_ = wholeNumbers;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  const float span = maxValue_ - minValue_;
  // With equal ends the division below would be by zero.
  if (span == 0.0f) return 0.0f;
  return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) {
    Log::Error("Slider on '" + gameObject()->name() + "': value is not a number; kept the previous value");
    return;
  }
  const float constrained = Constrain(value);
  // Compared after constraining: at 10 in a range of 0 to 10, a request for 12 becomes 10 and
  // notifies nobody.
  if (constrained == value_) return;
  value_ = constrained;
  if (notify) Notify();
}

float Slider::Constrain(float value) const {
  // The range may be inverted for a moment while scene data sets min before max.
  const float low = std::min(minValue_, maxValue_);
  const float high = std::max(minValue_, maxValue_);
  const float clamped = std::clamp(value, low, high);
  return wholeNumbers_ ? std::round(clamped) : clamped;
}

void Slider::Notify() const {
  // Works on a copy, so a listener may add or remove listeners during the loop; such changes count
  // from the next notification.
  const std::vector<ValueListener> snapshot = onValueChanged;
  for (const ValueListener& listener : snapshot) {
    if (!listener) continue;
    try {
      // Reads the value at each call, so if one listener sets the slider, those after it get the
      // newer value.
      listener(value_);
    } catch (const std::exception& e) {
      Log::Error("Slider on '" + gameObject()->name() + "': value listener failed: " + e.what());
    } catch (...) {
      Log::Error("Slider on '" + gameObject()->name() + "': value listener failed");
    }
  }
}

}  // namespace stunt
