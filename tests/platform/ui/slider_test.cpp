/*
 * Drives a Slider on an object named master_volume through its setters and checks the stored
 * value, the notifications and the logged error. The fixture's listener appends each reported
 * value to a list, so a test can compare the whole sequence at once. gtest builds a new fixture
 * per test, so that list starts empty.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/slider.h"

namespace stunt {
namespace {

struct SliderFixture : ::testing::Test {
  Engine engine;
  Slider* slider = engine.CreateObject("master_volume")->AddComponent<Slider>();
  std::vector<float> heard;

  void SetUp() override {
    slider->onValueChanged.push_back([this](float v) { heard.push_back(v); });
  }
};

TEST_F(SliderFixture, ValueStaysInsideTheRangeAndRoundsForWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float input, expected;
  };
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f},  {0, 1, false, 1.5f, 1.0f},      {0, 1, false, -2.0f, 0.0f},
      {0, 100, true, 64.6f, 65.0f}, {0, 100, true, 120.0f, 100.0f}, {5, 2, false, 9.0f, 5.0f},  // inverted range
  };
  for (const Case& c : cases) {
    // One slider serves all rows, so the range and the rounding flag are replaced before the input
    // is applied.
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValueWithoutNotify(c.input);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.input << " in [" << c.min << ", " << c.max << "]";
  }
}

TEST_F(SliderFixture, ListenersHearRealChangesOnly) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);  // no change
  slider->SetValueWithoutNotify(0.8f);
  slider->SetValue(3.0f);     // clamps to 1
  slider->SetValue(1.0f);     // already 1
  slider->SetMaxValue(0.6f);  // drags the value down with it
  // The silent 0.8 is still stored, so 3.0 clamped to 1 counts as a change. Lowering the maximum
  // then notifies too, with 0.6.
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f, 0.6f}));
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1.0f);
  EXPECT_EQ(FieldValueText(*ReadField(*slider, "value")), "0.6");
}

TEST_F(SliderFixture, NotANumberIsRefusedWithAnErrorLine) {
  LogCapture log;
  slider->SetValue(0.3f);
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsSubstring("master_volume"));
}

}  // namespace
}  // namespace stunt
