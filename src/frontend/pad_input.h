#pragma once

#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace stunt {

// A game controller (SDL's GameController) as the keys: each control of the
// pad stands for a key the window already answers, so a pad drives and
// pauses exactly as the keyboard does.
//
//   right trigger, left stick up        gas (up)
//   left trigger, left stick down       brake (down)
//   left stick left / right             lean (left / right)
//   D-pad                               the arrows: lean and gas / brake while
//                                       driving, moving between buttons in menus
//   A                                   nitro while driving, presses the chosen button in menus (return)
//   right shoulder                      nitro (space)
//   B, Start                            pause / resume (escape)
//   Y                                   respawn (R)
class PadInput {
 public:
  // A key the pad stands for went down or up (SDL key codes).
  struct Key {
    int code = 0;
    bool down = false;
    // Whether it may move the chosen button in menus as the arrow keys do:
    // not when a trigger pressed it (gas in a menu chooses nothing).
    bool navigates = true;
  };

  PadInput() = default;
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Starts SDL's controller support; false (with *why) when it cannot.
  bool Open(std::string* why);
  void Close();

  // For tests: attaches one of SDL's virtual pads and moves its controls at
  // the given game times. The plan is "SECONDS CONTROL VALUE" steps split by
  // ';' (CONTROL one of SDL's names: a, b, start, dpup, righttrigger, leftx,
  // ...; VALUE 0 or 1 for a button, 0..1 for a trigger, -1..1 for a stick).
  bool AttachVirtual(const std::string& plan, std::string* error);
  // Moves the virtual pad's controls that are due by now.
  void PlayPlan(double gameSeconds);

  // Takes a controller event (a pad plugged in or out, a button, an axis);
  // false for any other event. `driving` says whether a car is under the
  // player's control, which picks what A and the D-pad stand for.
  bool Handle(const SDL_Event& event, bool driving);
  // The keys pressed and let go since the last call, in order.
  std::vector<Key> TakeKeys();
  // Lets go of every key the pad holds (focus lost, pad unplugged).
  void ReleaseAll();

  int Connected() const { return static_cast<int>(pads_.size()); }

 private:
  enum Control { kGas, kBrake, kLeft, kRight, kNitro, kPause, kRespawn, kConfirm, kControls };
  // What holds a key down: several controls may stand for one key (kShoulder:
  // the right shoulder's nitro, Start's pause).
  enum Source { kTrigger, kStick, kDpad, kButton, kShoulder, kSources };
  void Set(Control control, Source source, bool on);
  void OnButton(int button, bool down, bool driving);
  void OnAxis(int axis, int value);

  struct Step {
    double seconds = 0.0;
    bool button = false;
    int index = 0;
    float value = 0.0f;
  };
  std::vector<_SDL_GameController*> pads_;
  _SDL_Joystick* virtual_ = nullptr;
  int virtualIndex_ = -1;
  std::vector<Step> plan_;
  size_t nextStep_ = 0;
  bool held_[kControls][kSources] = {};
  // The A button's meaning is taken when it goes down and kept until it comes up.
  Control aHolds_ = kNitro;
  // The D-pad's arrows: the keys they stand for while held.
  std::vector<Key> keys_;
  bool started_ = false;
};

}  // namespace stunt
