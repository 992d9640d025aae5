#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stunt {

// The window's sounds, made in code: no sound file ships with the game, so
// each clip the scenes name (and each the window adds for the car and the
// HUD) is synthesised once, by name, into mono samples at kRate.
class SoundBank {
 public:
  static constexpr int kRate = 48000;

  struct Pcm {
    std::string name;
    std::vector<float> samples;  // -1..1
    // A pattern that repeats for as long as the game's clip runs (music,
    // ambience, a looped effect); otherwise the sound plays once and ends.
    bool repeats = false;
    double Seconds() const { return static_cast<double>(samples.size()) / kRate; }
  };

  // The clip made for a name: the game's names ("button_click", "menu_music",
  // "gameplay_theme_N", "checkpoint", "nitro", "garage_ambience") and the
  // window's ("landing", "crash", "coin", "countdown_beep", "countdown_go",
  // "fanfare"). A name it does not know gets a short neutral tone, or a
  // music loop when the name says it is music. Made on first use; the
  // returned clip lives as long as the bank.
  const Pcm& Get(const std::string& name);
  // Makes every known clip now, so that no frame later pays for it.
  void MakeAll();

 private:
  std::map<std::string, std::unique_ptr<Pcm>> clips_;
};

}  // namespace stunt
