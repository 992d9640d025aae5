/*
 * Builds the game's sounds as float samples out of oscillators, noise and envelopes, picking the
 * recipe by name. Get looks a name up in clips_ and on a miss runs Make, which calls one of the
 * builders. A builder sizes a buffer, adds its layers into it and scales the sum with Normalize as
 * its last step. A looping clip needs two things that agree: samples that join end to start, and
 * the repeats flag, which SoundMixer reads when a voice reaches the end. MakeAll runs Get over a
 * fixed list so that the work is done ahead of play.
 */
#include "frontend/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace stunt {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundBank::kRate;

// Equal temperament around note 69 at 440 Hz: twelve steps double the pitch, so 81 gives 880 and
// 57 gives 220.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A small deterministic noise source, so every run makes the same sounds.
class Noise {
 public:
  // Zero is a dead state for xorshift: shifts and XORs of it stay zero, and Next would return -1
  // for good. Seed 0 therefore becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The 32-bit state over 2^31 lies between 0 and 2, so the result lies in -1..1.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// Samples are written through Add, which wraps around the end for clips that
// repeat, so a note ringing past the end of a loop sounds at its start.
struct Writer {
  std::vector<float>& out;
  bool wrap;
  void Add(size_t i, double v) {
    if (i >= out.size()) {
      // The empty test also keeps the modulo below from dividing by zero. With wrap on, index 130
      // in a 100-sample loop lands on 30.
      if (!wrap || out.empty()) return;
      i %= out.size();
    }
    // Adds instead of assigning, so notes can overlap. Sums may pass 1 until the builder calls
    // Normalize.
    out[i] += static_cast<float>(v);
  }
};

void Normalize(std::vector<float>& s, float peak) {
  float top = 0.0f;
  for (const float v : s) top = std::max(top, std::fabs(v));
  // A silent or empty clip has no peak to scale by and is left as it is.
  if (top <= 0.0f) return;
  const float k = peak / top;
  for (float& v : s) v *= k;
}

size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// A plucked or held note: a shaped oscillator under an attack-decay envelope.
enum class Wave { Sine, Triangle, Square, Saw };

// Phase counts cycles, not radians: callers pass hz * t, and only the fraction picks the point on
// the wave.
double Osc(Wave wave, double phase) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.0 * kPi * p);
    case Wave::Triangle:
      // Starts at its peak: p = 0 gives 1, 0.25 gives 0 and 0.5 gives -1. The attack ramp in Note
      // and Pluck hides that jump.
      return 4.0 * std::fabs(p - 0.5) - 1.0;
    case Wave::Square:
      return p < 0.5 ? 0.6 : -0.6;
    case Wave::Saw:
      return 2.0 * p - 1.0;
  }
  return 0.0;
}

void Note(Writer& w, double start, double length, double hz, double gain, Wave wave, double attack = 0.005,
          double release = 0.05) {
  const size_t first = Samples(start);
  // The release comes after length, so a note of 0.25 s with a 0.1 s release takes 0.35 s of
  // buffer. Without wrap, Writer drops whatever does not fit.
  const size_t count = Samples(length + release);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = t < attack ? t / attack : 1.0;
    if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
    w.Add(first + i, gain * env * Osc(wave, hz * t));
  }
}

// A note that dies away by itself (a pluck, a bell): exponential decay.
void Pluck(Writer& w, double start, double hz, double gain, double decay, Wave wave) {
  const size_t first = Samples(start);
  // After five decay times the level is e^-5, under 1% of the start, so stopping there is not
  // heard as a cut.
  const size_t count = Samples(decay * 5.0);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / decay);
    w.Add(first + i, gain * env * Osc(wave, hz * t));
  }
}

void Hat(Writer& w, Noise& noise, double start, double gain) {
  const size_t first = Samples(start);
  const size_t count = Samples(0.05);
  float last = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The generator is shared by the whole song and moves on with each hat, so successive hats
    // differ while the same seed still gives the same song.
    const float n = noise.Next();
    const float high = n - last;  // a crude high-pass: the hiss of a hi-hat
    last = n;
    w.Add(first + i, gain * std::exp(-t / 0.012) * high);
  }
}

void Kick(Writer& w, double start, double gain) {
  const size_t first = Samples(start);
  const size_t count = Samples(0.25);
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch slides from 135 Hz towards 45 Hz, so phase has to be accumulated step by step;
    // multiplying the current pitch by t would bend the sweep wrongly.
    phase += (45.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
    w.Add(first + i, gain * std::exp(-t / 0.08) * std::sin(2.0 * kPi * phase));
  }
}

struct Song {
  double bpm;
  // MakeSong reads chords and minor with the same bar index, so minor needs at least as many
  // entries as chords.
  std::vector<int> chords;  // root note of each bar's chord (MIDI)
  std::vector<bool> minor;  // per bar
  bool drums;
  Wave lead;
  uint32_t seed;
};

// A loop of bars: a bass line, an arpeggio over each bar's chord, a soft pad
// and (for the level themes) a beat.
std::vector<float> MakeSong(const Song& song) {
  const double beat = 60.0 / song.bpm;
  const double bar = beat * 4.0;
  const size_t bars = song.chords.size();
  // Exactly the bars and no tail. At 120 bpm a beat is 0.5 s and a bar 2 s, so eight bars take 16
  // s, or 768000 samples.
  std::vector<float> out(Samples(bar * static_cast<double>(bars)), 0.0f);
  Writer w{out, true};
  Noise noise(song.seed);
  for (size_t b = 0; b < bars; ++b) {
    const double t0 = bar * static_cast<double>(b);
    const int root = song.chords[b];
    // A minor third is 3 semitones above the root, a major one 4: root 57 in minor gives 57, 60,
    // 64.
    const int third = root + (song.minor[b] ? 3 : 4);
    const int fifth = root + 7;
    for (int e = 0; e < 8; ++e) {
      const double t = t0 + beat * 0.5 * e;
      // Bass on every beat, an octave jump on the off-beats.
      if (e % 2 == 0) Note(w, t, beat * 0.45, MidiHz(root - 24), 0.35, Wave::Triangle, 0.004, 0.03);
      const int arp[] = {root, third, fifth, root + 12, fifth, third, root + 12, fifth};
      // Adding the bar number starts the pattern one entry later in each bar, so repeated chords
      // do not sound identical: in bar 2, step 7 reads entry 9 % 8 = 1, the third.
      Pluck(w, t, MidiHz(arp[(e + static_cast<int>(b)) % 8] + 12), 0.16, beat * 0.35, song.lead);
      if (song.drums) {
        if (e % 4 == 0) Kick(w, t, 0.5);
        if (e % 2 == 1) Hat(w, noise, t, 0.25);
      }
    }
    // The pad outlasts its bar a little, so chords blend: at 120 bpm it holds 1.9 s and releases
    // for 0.2 s, 0.1 s into the next bar. The last bar's tail wraps to the start.
    for (const int n : {root, third, fifth}) Note(w, t0, bar * 0.95, MidiHz(n), 0.05, Wave::Sine, 0.2, 0.2);
  }
  Normalize(out, 0.5f);
  return out;
}

std::vector<float> MakeClick() {
  std::vector<float> out(Samples(0.05), 0.0f);
  Writer w{out, false};
  Noise noise(7);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    w.Add(i, std::exp(-t / 0.004) * (0.6 * noise.Next() + 0.8 * std::sin(2.0 * kPi * 1900.0 * t)));
  }
  Normalize(out, 0.7f);
  return out;
}

std::vector<float> MakeChime(std::initializer_list<double> notes, double spacing, double decay, float peak) {
  // Room for the last note's five decays: two notes 0.09 s apart with decay 0.18 get 0.18 + 0.9 =
  // 1.08 s.
  std::vector<float> out(Samples(spacing * static_cast<double>(notes.size()) + decay * 5.0), 0.0f);
  Writer w{out, false};
  double t = 0.0;
  for (const double n : notes) {
    Pluck(w, t, MidiHz(n), 0.5, decay, Wave::Sine);
    Pluck(w, t, MidiHz(n + 12), 0.15, decay * 0.5, Wave::Sine);
    t += spacing;
  }
  Normalize(out, peak);
  return out;
}

std::vector<float> MakeBeep(double hz, double length) {
  // The extra 0.03 s is the release passed to Note below; change the two together or the tail is
  // cut.
  std::vector<float> out(Samples(length + 0.03), 0.0f);
  Writer w{out, false};
  Note(w, 0.0, length, hz, 0.5, Wave::Square, 0.003, 0.03);
  Normalize(out, 0.6f);
  return out;
}

std::vector<float> MakeCoin() {
  std::vector<float> out(Samples(0.45), 0.0f);
  Writer w{out, false};
  Note(w, 0.0, 0.07, MidiHz(83), 0.4, Wave::Square, 0.002, 0.01);
  // Begins when the first note starts its release and ends at 0.42 s, inside the 0.45 s buffer.
  Note(w, 0.07, 0.25, MidiHz(88), 0.4, Wave::Square, 0.002, 0.1);
  Normalize(out, 0.55f);
  return out;
}

// Filtered noise with a falling body: what hits the ground.
std::vector<float> MakeImpact(double seconds, double bodyHz, double noiseDecay, double lowpass, uint32_t seed) {
  std::vector<float> out(Samples(seconds), 0.0f);
  Writer w{out, false};
  Noise noise(seed);
  double filtered = 0.0;
  // Coefficient of a one-pole low-pass: the nearer to 1, the duller the noise. A cutoff of 900 Hz
  // gives about 0.89, 2500 Hz about 0.72.
  const double a = std::exp(-2.0 * kPi * lowpass / kRate);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    filtered = a * filtered + (1.0 - a) * noise.Next();
    // The body starts at 2.5 times bodyHz and sinks towards it: 55 Hz begins at 137.5 Hz.
    phase += bodyHz * (1.0 + 1.5 * std::exp(-t / 0.04)) / kRate;
    const double body = std::exp(-t / (seconds * 0.3)) * std::sin(2.0 * kPi * phase);
    w.Add(i, 0.9 * body + 2.5 * std::exp(-t / noiseDecay) * filtered);
  }
  Normalize(out, 0.85f);
  return out;
}

// A steady loop of filtered noise over a low note: nitro's roar, the garage's hum.
std::vector<float> MakeRoar(double seconds, double lowpass, double hz, double toneGain, float peak, uint32_t seed) {
  std::vector<float> out(Samples(seconds), 0.0f);
  Noise noise(seed);
  double filtered = 0.0;
  const double a = std::exp(-2.0 * kPi * lowpass / kRate);
  // Cross-fade the end into the start so the loop has no seam.
  const size_t fade = Samples(0.05);
  // Holds one fade more than the clip. The fade loop writes that many samples into out, so seconds
  // must be at least 0.05.
  std::vector<float> raw(out.size() + fade, 0.0f);
  for (size_t i = 0; i < raw.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    filtered = a * filtered + (1.0 - a) * noise.Next();
    raw[i] = static_cast<float>(3.0 * filtered + toneGain * std::sin(2.0 * kPi * hz * t));
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = raw[i];
  for (size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 this is raw[out.size()], the sample that followed the clip's last one, so the wrap
    // carries straight on; by the end of the fade it is the plain start again. The tones used here
    // make whole cycles per clip (70 in 1 s, 220 in 4 s), so both sides of the fade are in step.
    out[i] = out[i] * k + raw[out.size() + i] * (1.0f - k);
  }
  Normalize(out, peak);
  return out;
}

std::vector<float> MakeFanfare() {
  std::vector<float> out(Samples(2.2), 0.0f);
  Writer w{out, false};
  const double step = 0.14;
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Note(w, step * i, step * 0.9, MidiHz(notes[i]), 0.3, Wave::Square, 0.004, 0.03);
  // The closing chord starts after four steps, at 0.56 s, and with its release ends at 2.16 s,
  // just inside the 2.2 s buffer.
  for (const int n : {72, 76, 79, 84}) Note(w, step * 4, 1.1, MidiHz(n), 0.18, Wave::Saw, 0.01, 0.5);
  Note(w, step * 4, 1.1, MidiHz(48), 0.3, Wave::Triangle, 0.01, 0.5);
  Normalize(out, 0.6f);
  return out;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::unique_ptr<SoundBank::Pcm> Make(const std::string& name) {
  auto pcm = std::make_unique<SoundBank::Pcm>();
  pcm->name = name;
  std::vector<float>& s = pcm->samples;
  // Exact names are tested before the Contains branch further down; "menu_music" would otherwise
  // match "music" there and get the generic loop.
  if (name == "button_click") {
    s = MakeClick();
  } else if (name == "checkpoint") {
    s = MakeChime({79, 84}, 0.09, 0.18, 0.6f);
  } else if (name == "coin") {
    s = MakeCoin();
  } else if (name == "countdown_beep") {
    s = MakeBeep(MidiHz(76), 0.16);
  } else if (name == "countdown_go") {
    s = MakeBeep(MidiHz(88), 0.45);
  } else if (name == "fanfare") {
    s = MakeFanfare();
  } else if (name == "landing") {
    s = MakeImpact(0.3, 55.0, 0.03, 900.0, 11);
  } else if (name == "crash") {
    s = MakeImpact(1.0, 40.0, 0.25, 2500.0, 13);
  } else if (name == "nitro") {
    s = MakeRoar(1.0, 1800.0, 70.0, 0.25, 0.6f, 17);
    pcm->repeats = true;
  } else if (name == "garage_ambience") {
    s = MakeRoar(4.0, 200.0, 55.0, 0.05, 0.12f, 19);
    pcm->repeats = true;
  } else if (name == "menu_music") {
    s = MakeSong({112.0,
                  {60, 57, 65, 67, 60, 57, 65, 67},
                  {false, true, false, false, false, true, false, false},
                  false,
                  Wave::Triangle,
                  23});
    pcm->repeats = true;
  } else if (name == "gameplay_theme_1") {
    s = MakeSong({128.0,
                  {57, 53, 60, 55, 57, 53, 60, 55},
                  {true, false, false, false, true, false, false, false},
                  true,
                  Wave::Square,
                  29});
    pcm->repeats = true;
  } else if (name == "gameplay_theme_2") {
    s = MakeSong({136.0,
                  {62, 58, 60, 57, 62, 58, 60, 57},
                  {true, false, false, true, true, false, false, true},
                  true,
                  Wave::Saw,
                  31});
    pcm->repeats = true;
  } else if (name == "gameplay_theme_3") {
    s = MakeSong({120.0,
                  {64, 60, 67, 62, 64, 60, 67, 62},
                  {true, false, false, false, true, false, false, false},
                  true,
                  Wave::Square,
                  37});
    pcm->repeats = true;
  } else if (Contains(name, "music") || Contains(name, "theme")) {
    // Another piece of music the scenes name: a loop of its own, seeded by its name.
    const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(name));
    // Gives a root from 55 to 62. std::hash is left to the standard library, so the loop chosen
    // for a name can differ between builds with different libraries.
    const int root = 55 + static_cast<int>(seed % 8);
    s = MakeSong(
        {118.0, {root, root - 3, root + 5, root + 2}, {false, true, false, false}, true, Wave::Triangle, seed});
    pcm->repeats = true;
  } else {
    s = MakeBeep(MidiHz(72), 0.12);
  }
  return pcm;
}

}  // namespace

const SoundBank::Pcm& SoundBank::Get(const std::string& name) {
  auto it = clips_.find(name);
  // Make runs only on a miss. The map owns the clip through a pointer and nothing here erases it,
  // so the reference stays good while the mixer's voices read it. The map is changed without a
  // lock, so calls must not overlap.
  if (it == clips_.end()) it = clips_.emplace(name, Make(name)).first;
  return *it->second;
}

void SoundBank::MakeAll() {
  // These names repeat the exact ones in Make. One left out is still made on first use; one that
  // Make lacks would be stored as its fallback.
  for (const char* name :
       {"button_click", "checkpoint", "coin", "countdown_beep", "countdown_go", "fanfare", "landing", "crash", "nitro",
        "garage_ambience", "menu_music", "gameplay_theme_1", "gameplay_theme_2", "gameplay_theme_3"}) {
    Get(name);
  }
}

}  // namespace stunt
