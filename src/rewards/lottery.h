#pragma once

#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Slider;
class Text;

// The lottery panel of the main menu. A rewarded video buys one draw: a whole
// number from 7 to 70, each equally likely, picks one of eleven prize boxes
// along a bar; the bar's pointer runs from 0 to the number, lighting the box
// it passes, marks the won box, and 0.7 s after it stops the box's coins are
// paid into "TotalEarning" and the popup shows them. The claim button stays
// locked until the popup is closed. A panel closed while a draw runs pays the
// drawn prize at once and is left ready for the next draw.
class lottery : public Component {
 public:
  static constexpr int kBoxes = 11;
  static constexpr int kLowestDraw = 7;
  static constexpr int kHighestDraw = 70;
  static constexpr float kTickSeconds = 0.01f;
  static constexpr double kPayDelay = 0.7;

  const ClassBindings* GetBindings() const override;
  void OnDisable() override;

  void lottery_video();
  void after_lottery();
  void loadingnum_increament();
  void add_lottery_reward();
  void show_popup();
  void hide_lottery_popup();
  // Starts the bar towards a drawn number (7 to 70); after_lottery draws it.
  void Draw(int drawn);

  // The box (1 to 11) a drawn number wins, with its coins and bar step; false outside 7 to 70.
  static bool Prize(int drawn, int& box, int& coins, float& step);
  // The box under the pointer at a bar value; 0 below the first box and in the gaps between boxes.
  static int BoxAt(float barValue);

  Ref<GameObject> Lottery_rewarded_popup;
  Ref<GameObject> arrow;
  Ref<GameObject> claimbtn;
  Ref<GameObject> hand;
  std::vector<Ref<GameObject>> lottery_Items;   // each box's third child is its highlight
  std::vector<Ref<GameObject>> lottery_Items1;  // the won marks
  Ref<Slider> Lottery_slider;
  float speed_slider = kTickSeconds;
  float lottery_reward = 0.0f;
  float slider_decrement = 0.0f;
  int rewarded_cash = 0;
  int rewarded_item = 0;
  Ref<Text> lottery_text;

 private:
  void ShowHighlight(int box);
  void HideMarks();
  void SetBar(float value);

  bool drawing_ = false;  // from the draw's start to its payment
};

}  // namespace stunt
