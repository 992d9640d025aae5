#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class Button;
class ScrollSnap;
class Text;

// The prize strip of the main menu: a scroll-snap strip of prize panels that a
// rewarded video sets running. The strip moves 30 to 49 panels, one every
// 0.05 s of game time; 0.5 s after the last step the panel at the pointer (the
// one whose image is not opaque black) gives the prize, and 0.5 s later the
// reward dialog shows it with its picture and it is paid into the balance
// under `totalcashStr`. The start and close buttons stay locked until the
// dialog is closed.
//
// A prize panel whose value text is not a whole number pays nothing: a warning
// names the text and the panel goes back to idle without a dialog.
class SlideSpinManager : public Component {
 public:
  static constexpr int kMinSteps = 30;
  static constexpr int kMaxSteps = 49;
  static constexpr double kStepSeconds = 0.05;
  static constexpr double kReadDelay = 0.5;
  static constexpr double kDialogDelay = 0.5;

  const ClassBindings* GetBindings() const override;

  void startSpin();
  void callback_();
  void startRandomSpining(int ran);
  void runthiscode();
  void showDialog();
  void closeDialog();

  // The picture of `items_images` for a prize value; -1 for a value without one.
  static int PictureOf(int coins);
  // A value text read as a whole number of coins (digits only, spaces around allowed).
  static std::optional<int> ReadCoins(const std::string& text);

  int tempNo = 0;
  std::vector<Ref<GameObject>> scrollbuttons;
  std::vector<Ref<GameObject>> items_images;
  Ref<GameObject> reward_dialog;
  Ref<GameObject> hand;
  Ref<GameObject> arrow;
  Ref<Text> coinstext;
  int SlideSpincoins = 0;
  std::string totalcashStr;
  Ref<Button> start;
  Ref<Button> close;

 private:
  Routine SpinLoop();
  // The strip on this panel, else the scene's.
  ScrollSnap* Strip() const;
  void SetButtonsInteractable(bool interactable);

  RoutineHandle loop_;
};

}  // namespace stunt
