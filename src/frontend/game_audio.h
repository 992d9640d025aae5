#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/sound_bank.h"
#include "frontend/sound_mixer.h"

namespace stunt {

class Engine;

// The game's sound through the speakers. Every audio output the game plays
// (menu music, the garage's ambience, clicks, the level's music player, the
// nitro roar, the checkpoint chime) sounds as the game plays it: its clip, its
// volume under the master volume and mute, its pitch, its position; an output
// the game stopped, paused or switched off (SOUND OFF and MUSIC OFF deactivate
// them) is silent. The game names no sound for the car's engine, its landings
// and crashes, the countdown, coins and the win, which its vehicle package and
// HUD would make; the window adds those under the master volume, and only
// while the sound switch ("Sound") is on.
class GameAudio {
 public:
  // Opens the audio device and makes every clip; false (with *why) when there
  // is no device: the window then plays silent.
  bool Open(std::string* why);
  void Close() { mixer_.Close(); }
  // Once a frame, after the game's frame: what sounds from now.
  void Update(Engine& engine);
  // For the draw log: "sound CLIP GAIN" for each sound held on, then
  // "sound fired CLIP at SECONDS" for each fired since the last call.
  std::string DrawLog();

 private:
  struct Seen {
    uint64_t key = 0;
    double time = 0.0;
    bool live = false;
  };
  struct Heard {
    std::string clip;
    float gain = 0.0f;
  };
  void Fire(const char* clip, float gain, double now);
  void UpdateDrive(Engine& engine, float master, bool effects, double now);

  SoundBank bank_;
  SoundMixer mixer_;
  std::unordered_map<uint64_t, Seen> seen_;  // by the output's handle
  uint64_t nextKey_ = 1;
  std::vector<SoundMixer::Held> held_;
  std::vector<Heard> heard_;
  std::vector<std::string> fired_;
  SoundMixer::EngineNote note_;
  // What the drive sounds follow from frame to frame.
  int sceneId_ = -1;
  int lastCount_ = -1;
  int coins_ = -1;
  bool won_ = false;
  bool crashed_ = false;
  double airborne_ = 0.0;
  double lastTime_ = 0.0;
};

}  // namespace stunt
