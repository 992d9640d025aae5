#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"

namespace stunt {

// A value between minValue and maxValue (volume settings, loading bars). The
// value always sits inside the range, rounded when wholeNumbers is on; a change
// of range or rounding moves the value with it.
class Slider : public Component {
 public:
  using ValueListener = std::function<void(float)>;

  const ClassBindings* GetBindings() const override;

  float value() const { return value_; }
  // Listeners hear the new value only when the clamped value actually changed.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  void SetWholeNumbers(bool wholeNumbers);

  // Position of the value in the range, 0..1 (0 when the range is empty).
  float NormalizedValue() const;

  // Called in order with the new value; a listener may add listeners (they run next time).
  std::vector<ValueListener> onValueChanged;

 private:
  void Set(float value, bool notify);
  float Constrain(float value) const;
  void Notify() const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
};

}  // namespace stunt
