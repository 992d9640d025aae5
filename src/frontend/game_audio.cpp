#include "frontend/game_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

constexpr double kLandingAirTime = 0.4;  // s in the air before touching down thumps
constexpr float kEngineIdleHz = 42.0f;
constexpr float kEngineHzPerKmh = 1.3f;
constexpr float kEngineTopHz = 230.0f;
constexpr size_t kFiredKept = 256;

uint64_t HandleOf(const AudioSource& source) {
  return (static_cast<uint64_t>(source.HandleIndex()) << 32) | source.HandleGeneration();
}

}  // namespace

bool GameAudio::Open(std::string* why) {
  bank_.MakeAll();
  return mixer_.Open(why);
}

void GameAudio::Fire(const char* clip, float gain, double now) {
  if (gain <= 0.0f) return;
  mixer_.Fire(bank_.Get(clip), gain);
  char line[96];
  std::snprintf(line, sizeof line, "sound fired %s at %.2f s\n", clip, now);
  if (fired_.size() < kFiredKept) fired_.emplace_back(line);
}

void GameAudio::Update(Engine& engine) {
  const double now = engine.clock().GameTime();
  const float master = AudioListener::MasterVolume();
  // Away from the app (background), everything holds, as the device would.
  const bool away = engine.ApplicationPaused();
  held_.clear();
  heard_.clear();
  for (auto& [handle, seen] : seen_) seen.live = false;
  engine.GetSystem<AudioSystem>().ForEachSource([&](AudioSource& source) {
    if (!source.isPlaying() || !source.clip()) return;
    const uint64_t handle = HandleOf(source);
    Seen& seen = seen_[handle];
    // A new playback: first seen, or started again from earlier in its clip
    // (going forward; a source played backward runs its time down).
    const bool rewound = !source.loop && source.pitch >= 0.0f && source.time() + 0.02 < seen.time;
    if (seen.key == 0 || rewound) seen.key = nextKey_++;
    seen.time = source.time();
    seen.live = true;
    if (away || (AudioListener::pause && !source.ignoreListenerPause)) return;
    const SoundBank::Pcm& pcm = bank_.Get(source.clip()->name);
    double start = source.time();
    if (pcm.repeats && pcm.Seconds() > 0.0) start = std::fmod(start, pcm.Seconds());
    const float gain = source.EffectiveVolume();
    held_.push_back({seen.key, &pcm, start, gain, source.pitch});
    if (gain > 0.0f) heard_.push_back({pcm.name, gain});
  });
  std::erase_if(seen_, [](const auto& entry) { return !entry.second.live; });

  const int sound = PrefStore::GetInt(PrefKeys::Sound);
  const bool effects = sound != 1 && !away && !AudioListener::pause;
  UpdateDrive(engine, master, effects, now);
  mixer_.Set(held_, note_);
}

// The sounds the game names no clip for, from what the game shows.
void GameAudio::UpdateDrive(Engine& engine, float master, bool effects, double now) {
  const double dt = std::max(0.0, now - lastTime_);
  lastTime_ = now;
  const bool newScene = engine.ActiveSceneId() != sceneId_;
  sceneId_ = engine.ActiveSceneId();
  const float gain = effects ? master : 0.0f;

  // Coins: the balance going up, on any screen (not the first look at it).
  const int coins = PrefStore::GetInt(PrefKeys::TotalEarning);
  if (coins_ >= 0 && coins > coins_) Fire("coin", gain * 0.8f, now);
  coins_ = coins;

  GamePlayManager* game = GamePlayManager::instance.Get();
  // The win: the finish reached (the vehicle's finish volume or fireworks
  // taken), or the result shown, whichever comes first.
  const CompleteFail* finish = CompleteFail::instance.Get();
  const bool won = GamePlayManager::isLevelComplete || (finish && (finish->finishf || finish->fireworks));
  const bool crashed = GamePlayManager::revive_ad || GamePlayManager::isLevelFailed;
  if (newScene || !game) {
    // The flags a scene starts with are the last scene's, not news.
    won_ = won;
    crashed_ = crashed;
    lastCount_ = -1;
    airborne_ = 0.0;
    note_ = {};
    if (!game) return;
  }
  // Countdown: a beep as each number comes up, a higher one for the last.
  int count = -1;
  for (size_t i = 0; i < game->allTimerCount.size(); ++i) {
    const GameObject* number = game->allTimerCount[i].Get();
    if (number && number->activeInHierarchy()) count = static_cast<int>(i);
  }
  if (count >= 0 && count != lastCount_) {
    const bool last = count + 1 == static_cast<int>(game->allTimerCount.size());
    Fire(last ? "countdown_go" : "countdown_beep", gain * 0.7f, now);
  }
  lastCount_ = count;

  if (won && !won_) Fire("fanfare", gain * 0.8f, now);
  won_ = won;
  if (crashed && !crashed_) Fire("crash", gain, now);
  crashed_ = crashed;

  // The engine and the landings of the car being driven.
  auto* car = static_cast<VehicleController*>(engine.FindComponentByClass("VehicleController"));
  if (!car || !car->gameObject()->activeInHierarchy() || !car->Assembled()) {
    note_ = {};
    airborne_ = 0.0;
    return;
  }
  const float speed = std::fabs(car->Speed());
  const float throttle = std::clamp(std::max(car->throttleInput, car->brakeInput * 0.5f), 0.0f, 1.0f);
  note_.hz = std::min(kEngineTopHz, kEngineIdleHz + kEngineHzPerKmh * speed + 25.0f * throttle);
  note_.gain = gain * (0.10f + 0.16f * throttle + 0.06f * std::min(1.0f, speed / 80.0f));
  if (!car->AnyWheelGrounded()) {
    airborne_ += dt;
  } else {
    if (airborne_ >= kLandingAirTime) {
      Fire("landing", gain * static_cast<float>(std::min(1.0, 0.5 + airborne_ * 0.25)), now);
    }
    airborne_ = 0.0;
  }
  if (note_.gain > 0.0f) {
    char clip[48];
    std::snprintf(clip, sizeof clip, "engine@%.0fHz", note_.hz);
    heard_.push_back({clip, note_.gain});
  }
}

std::string GameAudio::DrawLog() {
  std::string out;
  char line[128];
  for (const Heard& heard : heard_) {
    std::snprintf(line, sizeof line, "sound %s %.2f\n", heard.clip.c_str(), heard.gain);
    out += line;
  }
  for (const std::string& fired : fired_) out += fired;
  fired_.clear();
  return out;
}

}  // namespace stunt
