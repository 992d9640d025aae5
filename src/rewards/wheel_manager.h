#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Button;
class SpinWheel;
class Text;

// The prize wheel of the main menu's spin panel. A spin is paid for by a
// rewarded video: only the video's reward turns the wheel. The wheel stops on
// one of eight segments, chosen by the wheel's own even draw, and the segment's
// prize is shown and paid into the balance under `totalcashStr` at once; the
// win popup follows 2 s later and its OK button returns the panel to idle.
// While the wheel turns and its prize is shown, the spin and close buttons are
// locked.
class WheelManager : public Component {
 public:
  static constexpr int kSegments = 8;
  static constexpr double kPopupDelay = 2.0;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;

  void Spin();
  void callback();
  void UpdateText();
  void show_popup();
  void OkWin();
  // What the wheel reports when it stops: segment 1 to 8.
  void SpinResult(int segment);

  // Coins and segment index (0-based) of a segment 1 to 8; false outside.
  static bool Prize(int segment, int& coins, int& item);

  Ref<SpinWheel> wheel;  // created with the component, on its object
  int money = 300;
  Ref<Text> coins_txt;
  Ref<GameObject> win;
  Ref<Text> winT;
  Ref<Button> spin;
  std::string totalcashStr;
  Ref<GameObject> _Spinner;
  Ref<GameObject> arrow;
  Ref<GameObject> hands;
  Ref<GameObject> close;
  std::vector<Ref<GameObject>> all_items;
  std::vector<Ref<GameObject>> all_items1;
  int Itam_value = 0;
};

}  // namespace stunt
