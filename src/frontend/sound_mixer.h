#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/sound_bank.h"

namespace stunt {

// Mixes the window's sounds into SDL's audio device. The game thread says,
// once a frame, which sounds are held on (each game output that plays, by a
// key of its own) and fires the short ones; SDL's audio thread mixes them.
// Without an audio device (none on the machine, SDL_AUDIODRIVER=dummy) it
// mixes nothing and the window plays silent.
class SoundMixer {
 public:
  // A sound held on for as long as the game plays it.
  struct Held {
    uint64_t key = 0;  // the same for as long as one playback lasts
    const SoundBank::Pcm* pcm = nullptr;
    double start = 0.0;  // seconds into the clip where a new playback starts
    float gain = 1.0f;
    float rate = 1.0f;  // playback speed (the game's pitch)
  };
  // The car's engine: a tone made as it plays, following its pitch and loudness.
  struct EngineNote {
    float hz = 0.0f;
    float gain = 0.0f;
  };

  SoundMixer() = default;
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Opens the audio device; false (with *why) when there is none.
  bool Open(std::string* why);
  void Close();
  bool IsOpen() const { return device_ != 0; }
  const std::string& DriverName() const { return driver_; }

  // What is held on from now; a held sound missing from the list fades out.
  void Set(const std::vector<Held>& held, EngineNote note);
  // A short sound played once to its end.
  void Fire(const SoundBank::Pcm& pcm, float gain);

  // Mixes `count` mono samples (-1..1). The audio thread calls it; a test may
  // call it on a mixer that is not open.
  void Render(float* out, size_t count);

 private:
  struct Voice {
    uint64_t key = 0;  // 0: fired
    const SoundBank::Pcm* pcm = nullptr;
    double pos = 0.0;  // samples
    float gain = 0.0f;
    float target = 0.0f;
    float rate = 1.0f;
    bool held = false;
  };
  static void Callback(void* self, unsigned char* stream, int bytes);

  std::mutex mutex_;
  std::vector<Voice> voices_;
  EngineNote note_;
  float engineHz_ = 0.0f;
  float engineGain_ = 0.0f;
  double enginePhase_ = 0.0;
  double subPhase_ = 0.0;
  float engineLow_ = 0.0f;
  std::vector<float> scratch_;
  uint32_t device_ = 0;
  std::string driver_;
  bool audioStarted_ = false;
};

}  // namespace stunt
