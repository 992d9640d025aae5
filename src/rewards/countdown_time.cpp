/*
 * Counts four seconds down on a result panel and, at zero, starts the matching video offer on the
 * gameplay controller. OnEnable rearms the timer, Update spends frame time and writes the seconds
 * left to the Text on the same object, and StartOffer picks the offer from the two panel flags.
 * timer_start gates it all: while it is false, Update returns without touching anything.
 */
#include "rewards/countdown_time.h"

#include <cmath>
#include <string>

#include "game/game_play_manager.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"

namespace stunt {

Ref<CountdownTime> CountdownTime::instance;

namespace {

// The constant exists for its initialiser, which registers a callback that empties the static
// reference.
const bool kResetStatics = ResetRegistry::Add([] { CountdownTime::instance.Reset(); });

}  // namespace

const ClassBindings* CountdownTime::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("CountdownTime")
                                            .Op("disableTimer", &CountdownTime::disableTimer)
                                            .Field("totalTime", &CountdownTime::totalTime)
                                            .Field("currentTime", &CountdownTime::currentTime)
                                            .Field("timer_start", &CountdownTime::timer_start)
                                            .Field("isFailPanel", &CountdownTime::isFailPanel)
                                            .Field("isWinPanel", &CountdownTime::isWinPanel)
                                            .Static("instance", &CountdownTime::instance);
  return &bindings;
}

void CountdownTime::Awake() {
  instance = this;
  currentTime = totalTime;
}

void CountdownTime::OnEnable() {
  timer_start = true;
  // Replaces any totalTime set through the bindings, so each appearance runs the full 4 seconds.
  totalTime = kSeconds;
  currentTime = kSeconds;
}

void CountdownTime::Update() {
  if (!timer_start) return;
  currentTime -= static_cast<float>(engine().clock().DeltaTime());
  if (currentTime <= 0.0f) {
    currentTime = 0.0f;
    // Lowered before the offer starts, so one appearance starts it at most once. The frame still
    // goes on to show 0.
    timer_start = false;
    if (PrefStore::GetInt(PrefKeys::CloseAdsPanel) == 0) StartOffer();
    Log::Info("Timer finished!");
  }
  ShowSeconds();
}

void CountdownTime::disableTimer() { timer_start = false; }

void CountdownTime::StartOffer() {
  if (!isWinPanel && !isFailPanel) return;
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!manager) {
    Log::Warning("CountdownTime on '" + gameObject()->name() + "': no gameplay controller to start the video offer on");
    return;
  }
  if (isWinPanel) manager->double_coins_videonew();
  if (isFailPanel) manager->revive_panel_video_button();
}

void CountdownTime::ShowSeconds() {
  if (Text* text = gameObject()->GetComponent<Text>()) {
    // Rounds down, so 3.98 seconds left reads "3" and the last second reads "0".
    text->text = std::to_string(static_cast<int>(std::floor(std::fmod(currentTime, 60.0f))));
  }
}

}  // namespace stunt
