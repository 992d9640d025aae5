// The window's mixer and pad mapping on their own, without a device: the
// mixer renders into a buffer, the pad takes SDL's events as a pad sends them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/pad_input.h"
#include "frontend/sound_bank.h"
#include "frontend/sound_mixer.h"

namespace stunt {
namespace {

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float peak = 0.0f;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

std::vector<float> Render(SoundMixer& mixer, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * SoundBank::kRate));
  mixer.Render(out.data(), out.size());
  return out;
}

TEST(SoundBankTest, EveryClipSoundsAndStaysInRange) {
  SoundBank bank;
  for (const char* name :
       {"button_click", "checkpoint", "coin", "countdown_beep", "countdown_go", "fanfare", "landing", "crash", "nitro",
        "garage_ambience", "menu_music", "gameplay_theme_2", "unknown_clip", "boss_music"}) {
    const SoundBank::Pcm& pcm = bank.Get(name);
    ASSERT_FALSE(pcm.samples.empty()) << name;
    EXPECT_GT(Peak(pcm.samples), 0.05f) << name;
    EXPECT_LE(Peak(pcm.samples), 1.0f) << name;
    EXPECT_EQ(&pcm, &bank.Get(name)) << name << " is made once";
  }
  EXPECT_TRUE(bank.Get("menu_music").repeats);
  EXPECT_TRUE(bank.Get("boss_music").repeats) << "music the scenes name loops";
  EXPECT_FALSE(bank.Get("button_click").repeats);
}

// A held one-shot (a click) plays once: after it ends, the game still holding
// it on the next frames must not start it again, even where the game's clip
// runs slower than the sound (a click under the pause panel's slowed clock).
TEST(SoundMixerTest, HeldOneShotPlaysOnceAndLoopsRepeatUntilLetGo) {
  SoundBank bank;
  SoundMixer mixer;
  const SoundBank::Pcm& click = bank.Get("button_click");
  const SoundBank::Pcm& music = bank.Get("menu_music");
  mixer.Set({{1, &click, 0.0, 1.0f, 1.0f}}, {});
  EXPECT_GT(Peak(Render(mixer, 0.1)), 0.1f);
  for (int frame = 0; frame < 5; ++frame) {
    mixer.Set({{1, &click, 0.0017 * frame, 1.0f, 1.0f}}, {});
    EXPECT_EQ(Peak(Render(mixer, 1.0 / 60)), 0.0f) << "frame " << frame;
  }
  // The same output playing again is a new playback, with a new key.
  mixer.Set({{2, &click, 0.0, 1.0f, 1.0f}}, {});
  EXPECT_GT(Peak(Render(mixer, 0.1)), 0.1f);

  mixer.Set({{3, &music, music.Seconds() - 0.05, 0.8f, 1.0f}}, {});
  const std::vector<float> wrap = Render(mixer, 0.5);
  EXPECT_GT(Peak(wrap, SoundBank::kRate / 5), 0.05f) << "a loop carries on past its end";
  mixer.Set({}, {});
  const std::vector<float> fade = Render(mixer, 0.1);
  EXPECT_EQ(Peak(fade, SoundBank::kRate / 50), 0.0f) << "let go, it fades out within 20 ms";
}

TEST(SoundMixerTest, GainFollowsTheGameAndTheEngineNoteStopsAtZero) {
  SoundBank bank;
  SoundMixer mixer;
  const SoundBank::Pcm& ambience = bank.Get("garage_ambience");
  mixer.Set({{1, &ambience, 0.0, 1.0f, 1.0f}}, {});
  const float loud = Peak(Render(mixer, 0.5), SoundBank::kRate / 10);
  mixer.Set({{1, &ambience, 0.5, 0.25f, 1.0f}}, {});
  const float soft = Peak(Render(mixer, 0.5), SoundBank::kRate / 10);
  EXPECT_GT(soft, 0.0f);
  EXPECT_LT(soft, loud * 0.5f);
  mixer.Set({{1, &ambience, 1.0, 0.0f, 1.0f}}, {});
  EXPECT_EQ(Peak(Render(mixer, 0.2), SoundBank::kRate / 20), 0.0f) << "volume 0 is silence";

  mixer.Set({}, {120.0f, 0.3f});
  EXPECT_GT(Peak(Render(mixer, 0.5), SoundBank::kRate / 5), 0.05f);
  mixer.Set({}, {120.0f, 0.0f});
  EXPECT_EQ(Peak(Render(mixer, 0.3), SoundBank::kRate / 5), 0.0f);
}

// --- the pad --------------------------------------------------------------

SDL_Event Button(int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

SDL_Event Axis(int axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

struct Step {
  SDL_Event event;
  bool driving;
  std::vector<PadInput::Key> keys;  // what the step presses and lets go
};

TEST(PadInputTest, ControlsStandForTheKeys) {
  const std::vector<std::vector<Step>> cases = {
      // The trigger past its threshold is gas; near rest it lets go (with hysteresis).
      {{Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000), true, {{SDLK_UP, true}}},
       {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000), true, {}},
       {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000), true, {{SDLK_UP, false}}}},
      // Two controls on one key: it is let go only when both are.
      {{Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), true, {{SDLK_UP, true}}},
       {Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true), true, {}},
       {Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), true, {}},
       {Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false), true, {{SDLK_UP, false}}}},
      // The stick: left, then straight across to right.
      {{Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000), true, {{SDLK_LEFT, true}}},
       {Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), true, {{SDLK_LEFT, false}, {SDLK_RIGHT, true}}},
       {Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000), true, {{SDLK_DOWN, true}}}},
      // A is nitro while driving and return in menus, kept to its meaning until let go.
      {{Button(SDL_CONTROLLER_BUTTON_A, true), true, {{SDLK_SPACE, true}}},
       {Button(SDL_CONTROLLER_BUTTON_A, false), false, {{SDLK_SPACE, false}}},
       {Button(SDL_CONTROLLER_BUTTON_A, true), false, {{SDLK_RETURN, true}}},
       {Button(SDL_CONTROLLER_BUTTON_A, false), true, {{SDLK_RETURN, false}}}},
      {{Button(SDL_CONTROLLER_BUTTON_START, true), true, {{SDLK_ESCAPE, true}}},
       {Button(SDL_CONTROLLER_BUTTON_B, true), true, {}},
       {Button(SDL_CONTROLLER_BUTTON_START, false), true, {}},
       {Button(SDL_CONTROLLER_BUTTON_B, false), true, {{SDLK_ESCAPE, false}}},
       {Button(SDL_CONTROLLER_BUTTON_Y, true), true, {{SDLK_r, true}}},
       {Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), true, {{SDLK_SPACE, true}}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    PadInput pad;
    for (size_t s = 0; s < cases[c].size(); ++s) {
      const Step& step = cases[c][s];
      EXPECT_TRUE(pad.Handle(step.event, step.driving));
      const std::vector<PadInput::Key> keys = pad.TakeKeys();
      ASSERT_EQ(keys.size(), step.keys.size()) << "case " << c << " step " << s;
      for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(keys[k].code, step.keys[k].code) << "case " << c << " step " << s;
        EXPECT_EQ(keys[k].down, step.keys[k].down) << "case " << c << " step " << s;
        // A trigger's gas or brake never moves the chosen button; the D-pad and the stick do.
        const bool trigger =
            step.event.type == SDL_CONTROLLERAXISMOTION && (step.event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                                            step.event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        EXPECT_EQ(keys[k].navigates, !trigger) << "case " << c << " step " << s;
      }
    }
  }
}

TEST(PadInputTest, LettingGoOfEverythingReleasesWhatIsHeldAndOtherEventsPassBy) {
  PadInput pad;
  pad.Handle(Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), true);
  pad.Handle(Button(SDL_CONTROLLER_BUTTON_A, true), true);
  pad.TakeKeys();
  pad.ReleaseAll();
  const std::vector<PadInput::Key> keys = pad.TakeKeys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_FALSE(keys[0].down);
  EXPECT_FALSE(keys[1].down);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(pad.Handle(key, true));
}

TEST(PadInputTest, AVirtualPadPlanMustName) {
  PadInput pad;
  std::string error;
  EXPECT_FALSE(pad.AttachVirtual("1 nosuchbutton 1", &error));
  EXPECT_NE(error.find("nosuchbutton"), std::string::npos);
  EXPECT_FALSE(pad.AttachVirtual("1 a", &error));
  EXPECT_NE(error.find("SECONDS CONTROL VALUE"), std::string::npos);
}

}  // namespace
}  // namespace stunt
