#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/content_ref.h"
#include "platform/engine/ref.h"

namespace stunt {

class Slider;
class Text;

// A reward-multiplier panel: a marker sweeps 0 to 70 and back, one step every
// 0.01 s of game time, over the marks x2 to x8 (a stretch of ten each), and
// the texts show a base reward of 100 to 150 coins, drawn when the panel
// opens, times the multiplier under the marker. A claim needs the device to
// report a network; it stops the marker, pays what was shown into the balance
// under `Total_Cash` and shows the popup for 3 s, after which the panel closes.
// One claim per opening: once the marker has stopped, the claim button does nothing.
class XmultiScript : public Component {
 public:
  static constexpr int kMarkerTop = 70;
  static constexpr int kMarks = 7;
  static constexpr double kStepSeconds = 0.01;
  static constexpr double kClaimDelay = 0.1;
  static constexpr double kPopupSeconds = 3.0;

  const ClassBindings* GetBindings() const override;

  void show_xmulti_panel();
  void x_multi_video();
  void showvideo();
  void after_xmulti();
  void hide_xmult_popup();
  void close_xmulti();
  // One step of the marker's upward and downward sweeps.
  void sweep_up();
  void sweep_down();

  // The mark (0 to 6) under a marker value 0 to 70.
  static int MarkAt(int marker);

  // What sits on the panel is built with the panel's content, the first time
  // the panel shows or one of these is read.
  ContentRef<GameObject> xmult_rewarded_popup;
  Ref<GameObject> xmulty_panel;
  ContentList<GameObject> X_values;  // each mark's second child is its highlight
  ContentRef<Slider> X_slider;
  int X_multy = 0;
  int rewarded_cash = 0;
  int x_value = 2;
  int level_reward = 0;
  ContentRef<Text> multy_text;
  ContentRef<Text> multy_text1;
  std::string Total_Cash;

 private:
  void AfterStep();
  void StopSweeps();
  bool Sweeping() const;
  int Marker() const;
  void SetMarker(int value);
};

}  // namespace stunt
