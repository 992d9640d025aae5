#include "frontend/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace stunt {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Per-sample step of a gain towards its target: about 5 ms to settle, so a
// sound that starts, stops or changes loudness never clicks.
constexpr float kGainStep = 1.0f / (0.005f * SoundBank::kRate);
constexpr int kBufferSamples = 1024;
constexpr size_t kMaxVoices = 48;

float Approach(float value, float target, float step) {
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}

}  // namespace

SoundMixer::~SoundMixer() { Close(); }

bool SoundMixer::Open(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  audioStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = SoundBank::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SoundMixer::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // SDL converts to whatever the device takes: the callback always sees the format asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    *why = std::string("no audio device: ") + SDL_GetError();
    Close();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SoundMixer::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (audioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
  }
}

void SoundMixer::Set(const std::vector<Held>& held, EngineNote note) {
  std::lock_guard<std::mutex> lock(mutex_);
  note_ = note;
  for (Voice& voice : voices_) {
    if (voice.held) voice.target = 0.0f;
  }
  for (const Held& h : held) {
    if (!h.pcm || h.pcm->samples.empty()) continue;
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.held && v.key == h.key; });
    if (it == voices_.end()) {
      if (voices_.size() >= kMaxVoices) continue;
      Voice voice;
      voice.key = h.key;
      voice.pcm = h.pcm;
      voice.pos = std::max(0.0, h.start) * SoundBank::kRate;
      voice.held = true;
      voices_.push_back(voice);
      it = voices_.end() - 1;
    }
    it->target = std::clamp(h.gain, 0.0f, 1.0f);
    it->rate = std::clamp(std::fabs(h.rate), 0.05f, 4.0f);
  }
}

void SoundMixer::Fire(const SoundBank::Pcm& pcm, float gain) {
  if (pcm.samples.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (voices_.size() >= kMaxVoices) return;
  Voice voice;
  voice.pcm = &pcm;
  voice.gain = voice.target = std::clamp(gain, 0.0f, 1.0f);
  voices_.push_back(voice);
}

void SoundMixer::Render(float* out, size_t count) {
  std::fill(out, out + count, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& voice : voices_) {
    const std::vector<float>& s = voice.pcm->samples;
    const double size = static_cast<double>(s.size());
    const bool repeats = voice.pcm->repeats;
    for (size_t i = 0; i < count; ++i) {
      if (voice.pos >= size) {
        if (!repeats) break;
        voice.pos = std::fmod(voice.pos, size);
      }
      const size_t at = static_cast<size_t>(voice.pos);
      const float frac = static_cast<float>(voice.pos - static_cast<double>(at));
      const float next = at + 1 < s.size() ? s[at + 1] : (repeats ? s[0] : 0.0f);
      voice.gain = Approach(voice.gain, voice.target, kGainStep);
      out[i] += voice.gain * (s[at] + (next - s[at]) * frac);
      voice.pos += voice.rate;
    }
  }
  // A held sound that played to its end stays, silent, until the game lets go
  // of it, so that it does not start again on the next frame's list.
  std::erase_if(voices_, [](const Voice& v) {
    const bool ended = !v.pcm->repeats && v.pos >= static_cast<double>(v.pcm->samples.size());
    if (!v.held) return ended;
    return v.target <= 0.0f && (v.gain <= 0.0f || ended);
  });
  // The engine: a buzzing saw over a sub-octave, through a soft low-pass,
  // with the pulse of the cylinders firing at half its pitch.
  const float lowpass = 0.18f;
  for (size_t i = 0; i < count; ++i) {
    engineHz_ += (note_.hz - engineHz_) * 0.0008f;
    engineGain_ = Approach(engineGain_, note_.gain, kGainStep * 0.25f);
    if (engineGain_ <= 0.0f) continue;
    enginePhase_ += engineHz_ / SoundBank::kRate;
    subPhase_ += engineHz_ * 0.5 / SoundBank::kRate;
    enginePhase_ -= std::floor(enginePhase_);
    subPhase_ -= std::floor(subPhase_);
    const double saw = 2.0 * enginePhase_ - 1.0;
    const double sub = std::sin(2.0 * kPi * subPhase_);
    const double pulse = 0.75 + 0.25 * std::sin(2.0 * kPi * subPhase_ * 2.0);
    engineLow_ += lowpass * (static_cast<float>(0.6 * saw * pulse + 0.5 * sub) - engineLow_);
    out[i] += engineGain_ * engineLow_;
  }
  // Many sounds at once bend into the limit rather than wrap around it.
  for (size_t i = 0; i < count; ++i) out[i] = std::tanh(out[i]);
}

void SoundMixer::Callback(void* self, unsigned char* stream, int bytes) {
  auto& mixer = *static_cast<SoundMixer*>(self);
  const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
  if (mixer.scratch_.size() < count) mixer.scratch_.resize(count);
  mixer.Render(mixer.scratch_.data(), count);
  auto* out = reinterpret_cast<int16_t*>(stream);
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<int16_t>(std::lround(std::clamp(mixer.scratch_[i], -1.0f, 1.0f) * 32767.0f));
  }
}

}  // namespace stunt
