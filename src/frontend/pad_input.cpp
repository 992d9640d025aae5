/*
 * Turns game controller events into key presses and releases. Handle passes buttons and axes to
 * OnButton and OnAxis, which mark in held_ which source holds which control; Set queues a key when
 * a control as a whole changes, and TakeKeys hands the queue over. Open comes first and Close
 * undoes it. AttachVirtual adds a pad that PlayPlan moves by a timed plan, and its movements come
 * back through Handle as SDL events like those of a real pad.
 */
#include "frontend/pad_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace stunt {
namespace {

// A stick counts as pushed past half way and as let go below a third, so a
// thumb resting near the edge does not flutter the key.
constexpr int kStickOn = 16384;
constexpr int kStickOff = 11000;
// Triggers go from 0 to 32767 in SDL's controller events, so they press at about 30% and let go at
// about 20%.
constexpr int kTriggerOn = 9800;
constexpr int kTriggerOff = 6500;

// Indexed by Control, so the order here must follow that enum.
constexpr int kKeyOf[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_ESCAPE, SDLK_r, SDLK_RETURN};

// Between the two limits the earlier state stands: a trigger at 8000 stays on if it was on (above
// 6500) and off if it was off (not above 9800).
bool Past(int value, bool wasOn, int on, int off) { return wasOn ? value > off : value > on; }

}  // namespace

PadInput::~PadInput() { Close(); }

bool PadInput::Open(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    *why = std::string("no game controller support: ") + SDL_GetError();
    // started_ stays false, so Close will not quit a subsystem that never started.
    return false;
  }
  started_ = true;
  // A pad present at the start announces itself with a device-added event.
  return true;
}

// Everything opened is closed before the subsystem quits, as the handles belong to it. Each member
// is reset once released, so a second call, such as the destructor's after an explicit Close, does
// nothing.
void PadInput::Close() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (virtualIndex_ >= 0) {
    SDL_JoystickDetachVirtual(virtualIndex_);
    virtualIndex_ = -1;
  }
  if (virtual_) {
    SDL_JoystickClose(virtual_);
    virtual_ = nullptr;
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
  }
}

// Reads a plan such as "1.5 a 1; 2 a 0", which presses A at 1.5 s and lets go at 2 s. The whole
// plan is read before the device is attached, so a step that is refused leaves no pad behind.
bool PadInput::AttachVirtual(const std::string& plan, std::string* error) {
  std::vector<Step> steps;
  std::stringstream all(plan);
  std::string part;
  while (std::getline(all, part, ';')) {
    std::stringstream in(part);
    Step step;
    std::string control;
    if (!(in >> step.seconds)) continue;  // an empty part
    if (!(in >> control >> step.value) || !std::isfinite(step.seconds) || !std::isfinite(step.value)) {
      *error = "virtual pad: cannot read the step '" + part + "' (SECONDS CONTROL VALUE)";
      return false;
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(control.c_str());
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(control.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) {
      step.button = true;
      step.index = button;
    } else if (axis != SDL_CONTROLLER_AXIS_INVALID) {
      step.index = axis;
    } else {
      *error = "virtual pad: no control is called '" + control + "'";
      return false;
    }
    steps.push_back(step);
  }
  // Stable, so steps given for the same second play in the order they were written.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.seconds < b.seconds; });
  // The device gets as many axes and buttons as SDL names, so a step's SDL control number serves
  // directly as its raw index.
  virtualIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
  if (virtualIndex_ < 0) {
    *error = std::string("virtual pad: ") + SDL_GetError();
    return false;
  }
  // Held open here only to move its controls; the window opens it as a pad
  // when SDL announces it, as it would a real one.
  virtual_ = SDL_JoystickOpen(virtualIndex_);
  if (!virtual_) {
    *error = std::string("virtual pad: ") + SDL_GetError();
    // virtualIndex_ keeps its value here, so Close still detaches the device.
    return false;
  }
  plan_ = std::move(steps);
  nextStep_ = 0;
  return true;
}

void PadInput::PlayPlan(double gameSeconds) {
  if (!virtual_) return;
  // Plays every step that has come due since the last call, so a long frame skips none. nextStep_
  // only moves forward: a clock that goes back replays nothing.
  while (nextStep_ < plan_.size() && plan_[nextStep_].seconds <= gameSeconds) {
    const Step& step = plan_[nextStep_++];
    if (step.button) {
      SDL_JoystickSetVirtualButton(virtual_, step.index, step.value > 0.5f ? SDL_PRESSED : SDL_RELEASED);
    } else {
      // A trigger's 0..1 spans the whole raw range, as on a real pad (at rest at its low end).
      const bool trigger =
          step.index == SDL_CONTROLLER_AXIS_TRIGGERLEFT || step.index == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      const float v = trigger ? std::clamp(step.value, 0.0f, 1.0f) * 2.0f - 1.0f : std::clamp(step.value, -1.0f, 1.0f);
      // Maps -1..1 onto the full signed 16-bit range: 1 gives 32767 and -1 gives -32768, so
      // neither end overflows.
      SDL_JoystickSetVirtualAxis(virtual_, step.index, static_cast<Sint16>(std::lround(v * 32767.5f - 0.5f)));
    }
  }
}

// True means the event was a pad's and has been dealt with; false leaves it to the caller.
bool PadInput::Handle(const SDL_Event& event, bool driving) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL reports a pad's buttons and axes only while it is open. Here `which` is a device
      // index, while in the removal event below it is an instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) pads_.push_back(pad);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
      if (gone) {
        std::erase(pads_, gone);
        SDL_GameControllerClose(gone);
      }
      // A pad pulled out mid-drive lets go of what it held.
      ReleaseAll();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, driving);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      OnAxis(event.caxis.axis, event.caxis.value);
      return true;
    default:
      return false;
  }
}

void PadInput::OnButton(int button, bool down, bool driving) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      // The meaning is fixed at the press and reused at the release. If driving starts or ends
      // while A is down, the control that was pressed is still the one let go, and none is left
      // stuck.
      if (down) aHolds_ = driving ? kNitro : kConfirm;
      Set(aHolds_, kButton, down);
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      Set(kNitro, kShoulder, down);
      break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
      // B and Start share a control but use separate source slots, so letting go of one while the
      // other is down keeps the key pressed.
      Set(kPause, button == SDL_CONTROLLER_BUTTON_B ? kButton : kShoulder, down);
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      Set(kRespawn, kButton, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      Set(kGas, kDpad, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      Set(kBrake, kDpad, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      Set(kLeft, kDpad, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      Set(kRight, kDpad, down);
      break;
    default:
      break;
  }
}

void PadInput::OnAxis(int axis, int value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      Set(kGas, kTrigger, Past(value, held_[kGas][kTrigger], kTriggerOn, kTriggerOff));
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      Set(kBrake, kTrigger, Past(value, held_[kBrake][kTrigger], kTriggerOn, kTriggerOff));
      break;
    case SDL_CONTROLLER_AXIS_LEFTX:
      // Each event updates both directions. A stick jumping from -20000 to 20000 lets go of left
      // and then presses right, so the two are not held together by the stick.
      Set(kLeft, kStick, Past(-value, held_[kLeft][kStick], kStickOn, kStickOff));
      Set(kRight, kStick, Past(value, held_[kRight][kStick], kStickOn, kStickOff));
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:  // positive is down
      Set(kGas, kStick, Past(-value, held_[kGas][kStick], kStickOn, kStickOff));
      Set(kBrake, kStick, Past(value, held_[kBrake][kStick], kStickOn, kStickOff));
      break;
    default:
      break;
  }
}

// A key goes down with the first source that holds its control and up with the last. With gas held
// by trigger and D-pad, releasing the trigger queues nothing; releasing the D-pad then queues the
// key up. Repeated reports of the same state stop at the first check.
void PadInput::Set(Control control, Source source, bool on) {
  bool& slot = held_[control][source];
  if (slot == on) return;
  const auto anyHeld = [&] {
    return std::any_of(std::begin(held_[control]), std::end(held_[control]), [](bool b) { return b; });
  };
  const bool before = anyHeld();
  slot = on;
  const bool after = anyHeld();
  // The third field is false when the change came from a trigger.
  if (before != after) keys_.push_back({kKeyOf[control], after, source != kTrigger});
}

// The swap leaves keys_ empty, so each change is handed out once, in the order it happened.
std::vector<PadInput::Key> PadInput::TakeKeys() {
  std::vector<Key> keys;
  keys.swap(keys_);
  return keys;
}

// Goes through Set, so controls that were held queue their key up and the others queue nothing.
// held_ is not kept per pad, so removing one pad also lets go of what another is holding.
void PadInput::ReleaseAll() {
  for (int c = 0; c < kControls; ++c) {
    for (int s = 0; s < kSources; ++s) Set(static_cast<Control>(c), static_cast<Source>(s), false);
  }
}

}  // namespace stunt
