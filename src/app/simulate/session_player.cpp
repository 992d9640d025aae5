/*
 * Plays one launch of the game frame by frame, the way a player with the given model would, until
 * time is up, the game asks to quit or the host stops. Each turn handles app switches and the
 * network, notes which offer is on screen, and then either carries on with a queue of delayed
 * steps or, when it is empty, decides what to queue next. Levels are not really driven: physics
 * sleeps while the drawn run time passes, then wakes with the vehicle put into the finish or crash
 * volume. The observer must hear of an offer before its ad shows.
 */
#include "app/simulate/session_player.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ad_policy/ads_manager.h"
#include "ad_policy/all_ads_controller.h"
#include "app/game_host.h"
#include "app/simulate/ad_observer.h"
#include "app/transcript.h"
#include "game/autopilot.h"
#include "game/game_loader.h"
#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/sim_service_sdk.h"
#include "platform/ui/button.h"
#include "progress/pref_keys.h"
#include "rewards/countdown_time.h"
#include "rewards/wheel_manager.h"

namespace stunt {
namespace {

// The volume is stepped into for this long before the world sleeps again.
constexpr double kResolveSeconds = 0.5;
// A level driven by the autopilot (no volume to put the vehicle in) may take this long.
constexpr double kDriveLimitSeconds = 180.0;
// The mean length of one offline spell; the mean online spell is derived from it and the model's
// offline share.
constexpr double kOfflineSpellSeconds = 60.0;
// Counted from the end of the step's delay, not from when the step was queued.
constexpr double kPressTimeout = 15.0;
// A paid reward takes its panel away within this long (its popup shows for 3 s).
constexpr double kRewardSettleSeconds = 4.0;
constexpr double kAdTimeout = 120.0;
// The menu settles this long after it loads before the player acts.
constexpr double kMenuSettleSeconds = 1.0;

// An empty reference counts as not shown, as does an object whose parent is inactive.
bool Shown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->activeInHierarchy();
}

// Depth first, and the root itself may match. Inactive objects are found too, so the caller has to
// check that what it gets is active.
GameObject* FindNamed(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (Transform* child : root->transform().Children()) {
    if (GameObject* found = FindNamed(child->gameObject(), name)) return found;
  }
  return nullptr;
}

// Inactive branches are skipped whole. A tagged object without a collider is not accepted, but its
// children are still searched.
GameObject* FindVolume(GameObject* root, const char* tag) {
  if (!root || !root->activeInHierarchy()) return nullptr;
  if (root->CompareTag(tag) && root->GetComponent<Collider>()) return root;
  for (Transform* child : root->transform().Children()) {
    if (GameObject* found = FindVolume(child->gameObject(), tag)) return found;
  }
  return nullptr;
}

// The loading overlay counts as well, because it is up before the ad itself; without it a wait
// could end in between.
bool AdInProgress() {
  const AllAdsController* controller = AllAdsController::instance.Get();
  if (controller && controller->fullScreenAdShowing) return true;
  const AdsManager* facade = AdsManager::Instance.Get();
  return facade && Shown(facade->adLoading);
}

// Inverts the exponential distribution: with a mean of 60, a draw of 0.5 gives 60 × 0.693, about
// 41.6 seconds. Subtracting from 1 keeps a draw of 0 away from log(0).
double Exponential(Random& rng, double mean) { return -mean * std::log(1.0 - rng.Value01()); }

}  // namespace

SessionPlayer::SessionPlayer(GameHost& host, const PlayerModel& model, Random& rng, AdObserver& observer,
                             SessionRecord& record)
    : host_(host), model_(model), rng_(rng), observer_(observer), record_(record) {}

// A range without width returns its minimum without using up a random number, so fixing a range in
// the model shifts the draws that follow.
double SessionPlayer::Draw(const PlayerModel::Range& range) {
  if (range.max <= range.min) return range.min;
  return range.min + (range.max - range.min) * rng_.Value01();
}

// --- The launch ---------------------------------------------------------------------

void SessionPlayer::Run(Transcript* transcript) {
  // Quit requests are compared with this starting count, so ones made before the launch do not end
  // it.
  quitsAtStart_ = host_.device().QuitRequests();
  PlanSession();
  while (host_.Running() && !TimeUp() && host_.device().QuitRequests() == quitsAtStart_) {
    SwitchApp();
    FlipNetwork();
    // What is on screen is noticed even while the player is away: a panel's
    // countdown may play its video meanwhile.
    NoticeOffers();
    if (awayUntil_ < 0.0) {
      // Deciding only on an empty plan keeps two plans from mixing. A step queued here with no
      // delay can run in this same turn.
      if (plan_.empty()) Decide();
      RunPlan();
    }
    Frame(transcript);
  }
  record_.seconds = elapsed_;
  observer_.Finish();
  host_.Shutdown(true);
}

void SessionPlayer::PlanSession() {
  sessionSeconds_ = Draw(model_.sessionMinutes) * 60.0;
  levelsWanted_ = static_cast<int>(std::lround(Draw(model_.levelsPerSession)));
  const double switches = model_.appSwitchesPerSession;
  // The fraction becomes the chance of one more switch: 1.4 gives one switch for certain and a
  // second with chance 0.4.
  int count = static_cast<int>(switches);
  if (Roll(switches - count)) ++count;
  std::vector<double> times;
  for (int i = 0; i < count; ++i) times.push_back(sessionSeconds_ * rng_.Value01());
  // SwitchApp looks only at the front, so the times have to be in order.
  std::sort(times.begin(), times.end());
  switchTimes_.assign(times.begin(), times.end());
  const double share = model_.offlineShare;
  if (share > 0.0 && share < 1.0) {
    // The online mean that yields the wanted share: for 0.05 it is 60 × 0.95 / 0.05 = 1140 seconds
    // online against 60 offline, and 60 of 1200 is 5%.
    nextNetworkFlipAt_ = Exponential(rng_, kOfflineSpellSeconds * (1.0 - share) / share);
  } else if (share >= 1.0) {
    // Due at once, so FlipNetwork runs in the first turn and then sets no further flip within
    // reach.
    nextNetworkFlipAt_ = 0.0;
  }
}

void SessionPlayer::Frame(Transcript* transcript) {
  // The length is chosen before the frame runs, and elapsed_ moves on before the observer looks,
  // so it sees the time at the end of the frame.
  const double step = NextStepLength();
  host_.engine().Frame(step);
  SimServiceSdk::Default().Drain();
  elapsed_ += step;
  if (transcript) transcript->Observe();
  observer_.Observe(elapsed_);
}

double SessionPlayer::NextStepLength() const {
  // Fine frames around the close of a full-screen ad: the close reaches the
  // rules and the ad layer's listeners in the frames it lands in, and the
  // interval counts from there. No frame steps over that stretch.
  const double now = host_.engine().clock().RealTime();
  const double close = observer_.ExpectedCloseAt();
  if (close >= 0.0 && now >= close - kCloseMargin && now <= close + kCloseMargin) return kFrameStep;
  // With no close ahead the limit is in effect infinite; otherwise the step may reach the start of
  // the margin but not pass it.
  const double beforeClose = close > now ? close - kCloseMargin - now : 1e18;
  // std::clamp needs an upper bound no lower than the lower one, hence the max when less than a
  // frame is left before the margin.
  return std::clamp(CoarseStepLength(), kFrameStep, std::max(kFrameStep, beforeClose));
}

double SessionPlayer::CoarseStepLength() const {
  if (awayUntil_ < 0.0 && AdInProgress()) return kWaitingStep;
  // Long steps are allowed only while nothing needs watching: the player is away, or a run is
  // passing with no step queued.
  const bool coarse = awayUntil_ >= 0.0 || (run_ == RunState::Running && plan_.empty());
  if (!coarse) {
    const GamePlayManager* manager = GamePlayManager::instance.Get();
    return manager && manager->CountdownRunning() ? kWaitingStep : kFrameStep;
  }
  // The step is cut at the next planned event, so the event is handled close to its time and not
  // up to a whole coarse step late.
  double until = std::min(sessionSeconds_, nextNetworkFlipAt_);
  if (!switchTimes_.empty()) until = std::min(until, switchTimes_.front());
  if (awayUntil_ >= 0.0) {
    until = std::min(until, awayUntil_);
  } else {
    until = std::min(until, runEndsAt_);
    if (skipAt_ >= 0.0) until = std::min(until, skipAt_);
    if (pauseAt_ >= 0.0) until = std::min(until, pauseAt_);
  }
  // An event already due gives a zero or negative rest, which becomes one fine frame, so time
  // always moves on.
  return std::clamp(until - elapsed_, kFrameStep, kCoarseStep);
}

void SessionPlayer::SwitchApp() {
  // Coming back takes a turn of its own. A switch time that passed meanwhile stays at the front
  // and sends the player away again on the next turn.
  if (awayUntil_ >= 0.0) {
    if (elapsed_ < awayUntil_) return;
    awayUntil_ = -1.0;
    host_.SetBackground(false);
    return;
  }
  if (switchTimes_.empty() || elapsed_ < switchTimes_.front()) return;
  switchTimes_.pop_front();
  ++record_.appSwitches;
  awayUntil_ = elapsed_ + Draw(model_.awaySeconds);
  host_.SetBackground(true);
}

void SessionPlayer::FlipNetwork() {
  if (elapsed_ < nextNetworkFlipAt_) return;
  online_ = !online_;
  host_.SetOnline(online_);
  const double share = model_.offlineShare;
  // A player who is offline throughout flips once; the far-off time keeps the network from coming
  // back.
  if (share >= 1.0) {
    nextNetworkFlipAt_ = 1e18;
    return;
  }
  const double mean = online_ ? kOfflineSpellSeconds * (1.0 - share) / share : kOfflineSpellSeconds;
  nextNetworkFlipAt_ = elapsed_ + Exponential(rng_, mean);
}

// --- Plans: steps taken one after the other, each after its delay ---------------------

void SessionPlayer::Then(double delay, std::function<bool()> run, double timeout) {
  // The clock starts here only for the first step of a plan. For later ones RunPlan restarts it
  // when the step before is done, so delays add up: two steps of 1 second each end after 2 seconds
  // or more.
  if (plan_.empty()) stepSince_ = elapsed_;
  plan_.push_back({delay, timeout, std::move(run)});
}

void SessionPlayer::Do(double delay, std::function<void()> run) {
  Then(delay, [run = std::move(run)] {
    run();
    return true;
  });
}

// The button is looked up when the step runs, and again each turn until it can be clicked, so it
// may appear or become active late. With onlyIfShown, a panel that has gone counts as done;
// without it, the step goes on trying until its timeout.
void SessionPlayer::Press(double delay, const Ref<GameObject>& panel, const std::string& button, bool onlyIfShown) {
  Then(
      delay,
      [panel, button, onlyIfShown] {
        if (onlyIfShown && !Shown(panel)) return true;
        GameObject* found = FindNamed(panel.Get(), button);
        Button* b = found && found->activeInHierarchy() ? found->GetComponent<Button>() : nullptr;
        if (!b || !b->IsClickable()) return false;
        b->Click();
        return true;
      },
      kPressTimeout);
}

// Nothing tells the plan whether an ad will come. If none is up after the first delay the step
// passes at once, so this can follow an action that only sometimes shows one.
void SessionPlayer::WaitForAd() {
  // The facade's overlay comes up first, the ad a second later.
  Then(
      1.2, [] { return !AdInProgress(); }, kAdTimeout);
}

void SessionPlayer::RunPlan() {
  if (plan_.empty()) return;
  Step& step = plan_.front();
  const double since = elapsed_ - stepSince_ - step.delay;
  if (since < 0.0) return;
  if (step.run()) {
    // One step a turn: even a step without delay waits for the next frame, in which the game can
    // react to this one.
    plan_.pop_front();
    stepSince_ = elapsed_;
    return;
  }
  // The whole plan goes, not just the stuck step, since later steps build on it. Decide then
  // starts afresh from what is on screen. A press with a delay of 1 second is given up about 16
  // seconds after the step before it.
  if (since > step.timeout) plan_.clear();
}

void SessionPlayer::Offer(const char* offer, bool paysCoins) { observer_.SetOffer(offer, paysCoins); }

// The observer is told of the offer even when it is declined; only an accepted one is counted as
// taken.
bool SessionPlayer::TakeOffer(const char* offer, bool paysCoins, double chance) {
  Offer(offer, paysCoins);
  const bool take = Roll(chance);
  record_.offersTaken += take ? 1 : 0;
  return take;
}

// --- Deciding what to do next --------------------------------------------------------

void SessionPlayer::Decide() {
  Engine& engine = host_.engine();
  // The change is noticed only when the plan is empty, so the settling time counts from that
  // moment and not from the load itself.
  if (scene_ != engine.ActiveSceneName()) {
    scene_ = engine.ActiveSceneName();
    sceneSince_ = elapsed_;
    menuVisitPlanned_ = false;
  }
  if (DecideInStartUp()) return;
  if (GamePlayManager* manager = GamePlayManager::instance.Get()) {
    DecideInLevel(*manager);
    return;
  }
  MainMenu* menu = MainMenu::instance.Get();
  if (menu && scene_ == SceneNames::MainMenu && elapsed_ - sceneSince_ >= kMenuSettleSeconds) DecideInMenu(*menu);
}

// Returns true only when it has queued a step. While the privacy panel is not up it returns false,
// and Decide goes on to look for a level or a menu.
bool SessionPlayer::DecideInStartUp() {
  if (scene_ != SceneNames::LoadingSplash) return false;
  // The one loader of the scene, while it is one the engine would find.
  GameLoader* loader = loader_.Get();
  if (!loader || loader->IsPendingDestroy() || !loader->gameObject()->activeInHierarchy()) {
    loader = host_.engine().FindComponent<GameLoader>();
    loader_ = loader;
  }
  if (!loader || !Shown(loader->PrivacyPolicyPanel)) return false;
  // The step runs after the reaction time, when the loader may be gone, so it holds a reference
  // and checks it again.
  const Ref<GameLoader> target(loader);
  Do(model_.reactionSeconds, [target] {
    if (GameLoader* l = target.Get()) l->AcceptPrivacy();
  });
  return true;
}

void SessionPlayer::DecideInMenu(MainMenu& menu) {
  if (!WantsMoreLevels()) {
    PlanQuit();
    return;
  }
  // The extras are rolled once per visit. When their plan ends or times out, Decide comes back
  // here with the flag set and goes straight on to the level.
  if (!menuVisitPlanned_) {
    menuVisitPlanned_ = true;
    if (Roll(model_.settingsPerMenuVisit)) PlanSettings(menu);
    if (Roll(model_.backPerMenuVisit)) PlanModeBack(menu);
    // Only remembered here, as the vehicle screen is reached later; PlanLevel uses it up.
    backFromVehicles_ = Roll(model_.backPerMenuVisit);
    if (Roll(model_.take.coinVideo)) PlanCoinVideo();
    if (Roll(model_.take.spin)) PlanSpin();
    if (!plan_.empty()) return;
  }
  PlanLevel(menu);
}

namespace {

// A step on the live menu; done (with nothing to do) when there is none.
std::function<void()> OnMenu(void (MainMenu::*op)()) {
  return [op] {
    if (MainMenu* m = MainMenu::instance.Get()) (m->*op)();
  };
}

std::function<void()> OnMenu(void (MainMenu::*op)(int), int argument) {
  return [op, argument] {
    if (MainMenu* m = MainMenu::instance.Get()) (m->*op)(argument);
  };
}

}  // namespace

void SessionPlayer::PlanSettings(MainMenu& menu) {
  Press(model_.reactionSeconds, menu.menu, "SettingsButton");
  WaitForAd();
  Do(model_.reactionSeconds, OnMenu(&MainMenu::closeSettingPanel));
}

void SessionPlayer::PlanModeBack(MainMenu& menu) {
  Do(model_.reactionSeconds, OnMenu(&MainMenu::Play));
  Press(model_.reactionSeconds, menu.modePannel, "ModeBackButton");
  WaitForAd();
}

void SessionPlayer::PlanCoinVideo() {
  const double r = model_.reactionSeconds;
  Do(r, OnMenu(&MainMenu::showWatchVideoPanel));
  Do(r, [this] {
    // The chance was rolled before this was planned, so the offer is named and counted directly
    // instead of through TakeOffer, which would roll again.
    Offer("coin_video", true);
    ++record_.offersTaken;
    if (MainMenu* m = MainMenu::instance.Get()) m->watchRewardVideo();
  });
  WaitForAd();
  Do(r, OnMenu(&MainMenu::closeWatchVideoPanel));
}

void SessionPlayer::PlanSpin() {
  const double r = model_.reactionSeconds;
  Do(r, OnMenu(&MainMenu::open_spin_panel));
  Do(r, [this] {
    Offer("spin", true);
    ++record_.offersTaken;
    if (WheelManager* wheel = host_.engine().FindComponent<WheelManager>()) wheel->Spin();
  });
  WaitForAd();
  Then(
      0.0,
      [this, wheel = Ref<WheelManager>()]() mutable {
        // Searched for until found, then kept in the step between tries. If there is no wheel the
        // step passes, so the plan can go on to close the panel.
        if (!wheel) wheel = host_.engine().FindComponent<WheelManager>();
        return !wheel || Shown(wheel->win);
      },
      20.0);
  Do(r, [this] {
    if (WheelManager* wheel = host_.engine().FindComponent<WheelManager>(); wheel && Shown(wheel->win)) wheel->OkWin();
  });
  Do(r, OnMenu(&MainMenu::close_spin_panel));
}

void SessionPlayer::PlanLevel(MainMenu& menu) {
  const int mode = Roll(model_.impossibleMode) ? 1 : 0;
  const int progress = PrefStore::GetInt(mode == 0 ? PrefKeys::LevelsCompleted : PrefKeys::LevelsCompleted2);
  // Called before the size of the level list is read below.
  menu.BuildLevelButtons(mode);
  const size_t levels = (mode == 0 ? menu.Mega_levels : menu.Impossible_levels).size();
  const int last = std::max(1, static_cast<int>(levels));
  // The level after the last one completed, held to the end of the list: 12 completed of 10 listed
  // gives level 10. An empty list gives level 1.
  const int level = std::min(progress + 1, last);
  const double r = model_.reactionSeconds;
  Do(r, OnMenu(&MainMenu::Play));
  Do(r, OnMenu(&MainMenu::selectMode, mode));
  Do(r, OnMenu(&MainMenu::ModeSelection_PlayButton));
  // The argument is rolled now, while the plan is made, and only the call waits for its turn.
  Do(r, OnMenu(&MainMenu::DayNight_ModeSelect, Roll(model_.night) ? 1 : 0));
  Do(r, OnMenu(&MainMenu::select_mode));
  // The level chosen, then on to the vehicle screen.
  const auto chooseLevel = [this, r, level] {
    Do(r, OnMenu(&MainMenu::levelSelected, level));
    Do(r, OnMenu(&MainMenu::LevelSelected_PlayButton));
    Then(
        0.0,
        [] {
          const MainMenu* m = MainMenu::instance.Get();
          return !m || Shown(m->store);
        },
        5.0);
  };
  chooseLevel();
  // The way back repeats the choice: level, vehicle screen, back, any ad, then the same level
  // again.
  if (backFromVehicles_) {
    backFromVehicles_ = false;
    Press(r, menu.store, "BackButton");
    WaitForAd();
    chooseLevel();
  }
  PlanVehicleScreen();
  Do(r, [] {
    // A locked vehicle cannot be played: back to the nearest one owned.
    VehicleSelection* screen = VehicleSelection::instance.Get();
    // Goes left until a vehicle is unlocked, and stops at index 0 in any case, so the loop ends.
    if (!screen) return;
    while (screen->isLocked && screen->activeObjectIdx > 0) screen->LeftFun();
    screen->Play();
  });
  Do(r, OnMenu(&MainMenu::store_race));
  // The loading screen takes over; nothing more until the level is there.
  Then(
      0.0, [] { return MainMenu::instance.Get() == nullptr; }, 60.0);
}

void SessionPlayer::PlanVehicleScreen() {
  if (!Roll(model_.browseVehicles)) return;
  const double r = model_.reactionSeconds;
  // Some vehicles to the right, at most to the last; how many is drawn on the screen.
  const double share = rng_.Value01();
  Do(r, [share] {
    VehicleSelection* v = VehicleSelection::instance.Get();
    // At least one step: with 5 vehicles a share of 0.5 gives 1 + 2 = 3. The loop's own bound
    // stops it at the last vehicle, whichever one was showing at the start.
    const int steps = v ? 1 + static_cast<int>(share * (v->VehicleCount() - 1)) : 0;
    for (int i = 0; i < steps && v && v->activeObjectIdx + 1 < v->VehicleCount(); ++i) v->RightFun();
  });
  // What the player does about a locked vehicle is rolled now, done if it is locked.
  const bool buy = Roll(model_.take.vehicleBuy);
  // All three are rolled whether or not they are used, so the later draws do not depend on the
  // vehicle being locked.
  const bool unlock = Roll(model_.take.vehicleUnlock);
  const bool trial = Roll(model_.take.vehicleTrial);
  Do(r, [this, buy, unlock, trial] {
    // Cleared first, so that a trial from an earlier visit does not make the wait below look for
    // its popup.
    vehicleVideo_ = VehicleVideo::None;
    VehicleSelection* v = VehicleSelection::instance.Get();
    if (!v || !v->isLocked) return;
    const size_t index = static_cast<size_t>(v->activeObjectIdx);
    // The index is checked before the price is read. A wish to buy without enough coins falls
    // through to the unlock and then the trial.
    const bool affordable = index < v->prices.size() && v->IsEnoughCash(v->prices[index]);
    if (buy && affordable) {
      v->Buy();
    } else if (unlock) {
      TakeOffer("vehicle_unlock", false, 1.0);
      vehicleVideo_ = VehicleVideo::Unlock;
      v->watch_video_for_unlock_car();
    } else if (trial) {
      TakeOffer("vehicle_trial", false, 1.0);
      vehicleVideo_ = VehicleVideo::Trial;
      v->watch_video_for_try_car();
    }
  });
  WaitForAd();
  // A paid trial starts the level itself a moment later.
  Then(
      0.0,
      [this] {
        if (vehicleVideo_ != VehicleVideo::Trial) return true;
        const MainMenu* m = MainMenu::instance.Get();
        return !m || !Shown(m->vehicle_try_popup);
      },
      VehicleSelection::kTrialPopupSeconds + 2.0);
}

void SessionPlayer::PlanQuit() {
  Do(model_.reactionSeconds, OnMenu(&MainMenu::exit));
  Do(model_.reactionSeconds, OnMenu(&MainMenu::Yes));
  // This step never succeeds. It keeps the plan filled while the quit goes through, so Decide does
  // not press exit again at once; if the game is still running after 5 seconds the plan is dropped
  // and the quit is tried anew.
  Then(
      0.0, [] { return false; }, 5.0);
}

// --- Levels --------------------------------------------------------------------------

void SessionPlayer::NoticeOffers() {
  // An offer that comes up while the player is busy is still the one on screen
  // (its countdown may play the video before the player gets to it).
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  // A different manager means a different level, so the marks are dropped along with the old one.
  if (!manager || manager != noticedIn_.Get()) {
    // A panel seen in the last level is new when it comes up in this one.
    std::fill(std::begin(noticed_), std::end(noticed_), false);
    noticedIn_ = const_cast<GamePlayManager*>(manager);
  }
  if (!manager) return;
  const struct {
    const Ref<GameObject>& panel;
    const char* offer;
    bool paysCoins;
  } offers[] = {{manager->revive_panel, "revive", false},
                {manager->ads_panel, "doubling", true},
                {manager->xmulty_popup, "multiplier", true},
                {manager->popup_car_offers, "vehicle_offer", false}};
  for (size_t i = 0; i < std::size(offers); ++i) {
    const bool shown = Shown(offers[i].panel);
    // Told only when the panel comes up. Repeating it while the panel stays would overwrite an
    // offer named since then.
    if (shown && !noticed_[i]) Offer(offers[i].offer, offers[i].paysCoins);
    noticed_[i] = shown;
  }
  // A result panel's countdown that ran out asks for its panel's video
  // (doubling on the win panel, revive on the fail panel) in that frame; the
  // video shows a frame or more later, for that offer.
  const bool result =
      GamePlayManager::isLevelComplete || GamePlayManager::isLevelFailed || Shown(manager->revive_panel);
  if (!result) return;
  if (!timersFound_) {
    // Looked up once a level: a search of the whole level every frame costs more than the rest of the frame.
    timersFound_ = true;
    for (CountdownTime* timer : host_.engine().FindComponents<CountdownTime>(true)) timers_.push_back({timer, false});
  }
  for (Timer& t : timers_) {
    const CountdownTime* timer = t.timer.Get();
    if (!timer) continue;
    // Running at the last look, stopped now and with no time left. A timer stopped early still has
    // time on it and does not count.
    const bool ranOut = t.running && !timer->timer_start && timer->currentTime <= 0.0f;
    t.running = timer->timer_start;
    if (ranOut && timer->isWinPanel) Offer("doubling", true);
    if (ranOut && timer->isFailPanel) Offer("revive", false);
  }
}

// True on the turn the panel is first seen up. Hiding resets the mark, so a panel that returns
// counts as new, provided a call saw it hidden in between.
bool SessionPlayer::FirstSight(const Ref<GameObject>& panel, bool& seen) {
  const bool shown = Shown(panel);
  const bool first = shown && !seen;
  seen = shown;
  return first;
}

void SessionPlayer::NewLevel() {
  ++record_.levelsTried;
  run_ = RunState::None;
  skipAt_ = pauseAt_ = -1.0;
  resultCounted_ = false;
  revived_ = false;
  seenReward_ = seenMultiplier_ = seenOffer_ = seenRevive_ = seenResult_ = seenGift_ = false;
  timers_.clear();
  timersFound_ = false;
  // Ads that follow are not credited to the last offer of the level before.
  Offer("none", false);
}

void SessionPlayer::DecideInLevel(GamePlayManager& manager) {
  if (level_.Get() != &manager) {
    level_ = &manager;
    NewLevel();
  }
  // The result flags stay up over many turns, so the level is counted on the first of them only.
  if (!resultCounted_ && (GamePlayManager::isLevelComplete || GamePlayManager::isLevelFailed)) {
    resultCounted_ = true;
    ++(GamePlayManager::isLevelComplete ? record_.levelsWon : record_.levelsFailed);
  }
  PhysicsWorld& world = host_.engine().GetSystem<PhysicsWorld>();
  if (run_ == RunState::Resolving) {
    const bool result =
        Shown(manager.revive_panel) || GamePlayManager::isLevelComplete || GamePlayManager::isLevelFailed;
    // After a placement at most 0.5 seconds are left, so the full time is waited out. After an
    // autopilot drive of up to 180 seconds, a result at 40 seconds leaves 140 and ends the wait at
    // once.
    if (elapsed_ < resolvingUntil_ && !(result && resolvingUntil_ - elapsed_ > kResolveSeconds)) return;
    world.Sleep();
    // If no result came of it, the next turn that counts as driving starts another run.
    run_ = RunState::None;
  }
  const double r = model_.reactionSeconds;
  if (FirstSight(manager.revive_panel, seenRevive_)) {
    const bool take = TakeOffer("revive", false, model_.take.revive);
    revived_ = take;
    Press(r, manager.revive_panel, take ? "ReviveButton" : "NoThanksButton");
    if (!take) return;
    // A video that paid nothing leaves the offer up.
    WaitForAd();
    Press(r + kRewardSettleSeconds, manager.revive_panel, "NoThanksButton", true);
    return;
  }
  if (FirstSight(manager.ads_panel, seenReward_)) {
    const bool take = TakeOffer("doubling", true, model_.take.doubling);
    Press(r, manager.ads_panel, take ? "DoubleButton" : "CloseButton");
    // Waited for on either answer, as closing the panel may be followed by an ad too.
    WaitForAd();
    if (take) Press(r + kRewardSettleSeconds, manager.ads_panel, "CloseButton", true);
    return;
  }
  if (FirstSight(manager.xmulty_popup, seenMultiplier_)) {
    const bool take = TakeOffer("multiplier", true, model_.take.multiplier);
    if (take) {
      Press(r + rng_.Value01() * 2.0, manager.xmulty_popup, "MultiplyButton");
      WaitForAd();
      Press(r + kRewardSettleSeconds, manager.xmulty_popup, "nothanks_on_xmulti", true);
    } else {
      Press(r, manager.xmulty_popup, "nothanks_on_xmulti");
    }
    return;
  }
  if (FirstSight(manager.popup_car_offers, seenOffer_)) {
    const bool take = TakeOffer("vehicle_offer", false, model_.take.vehicleOffer);
    if (take) {
      // A negative number would become a huge index when cast, so it is raised to 0. An index past
      // the list gives an empty reference, and the press then times out and drops the plan.
      const size_t shown = static_cast<size_t>(std::max(0, manager.car_no));
      const Ref<GameObject> offer = shown < manager.offers_cars.size() ? manager.offers_cars[shown] : Ref<GameObject>();
      Press(r, offer, "GetButton");
      WaitForAd();
      Press(r + kRewardSettleSeconds, manager.popup_car_offers, "nothanks_on_offer", true);
    } else {
      Press(r, manager.popup_car_offers, "nothanks_on_offer");
    }
    return;
  }
  if (FirstSight(manager.loose_btns, seenResult_)) {
    AfterResult(manager);
    return;
  }
  if (!Driving(manager)) return;
  // Physics is put to sleep once the run is drawn; from here the run is only time passing until
  // runEndsAt_.
  if (run_ == RunState::None) {
    StartRun();
    world.Sleep();
    return;
  }
  if (elapsed_ >= runEndsAt_) {
    Resolve(manager);
    return;
  }
  DuringRun(manager);
}

// The run's clock may start only when the player has control: countdown over, a vehicle present,
// and no result, revive offer or pause panel up.
bool SessionPlayer::Driving(const GamePlayManager& manager) const {
  return Shown(manager.gameplay) && !manager.CountdownRunning() && manager.rccCar.Get() &&
         !GamePlayManager::isLevelComplete && !GamePlayManager::isLevelFailed && !Shown(manager.revive_panel) &&
         !Shown(manager.levelPausePanel);
}

void SessionPlayer::StartRun() {
  run_ = RunState::Running;
  // A crash zone raises the revive offer once per level, so a revived run drives on to the finish.
  runWins_ = revived_ || Roll(model_.winChance);
  double length = Draw(model_.levelSeconds);
  // A crash comes somewhere between 20% and 100% of the drawn time: 60 seconds with a draw of 0.5
  // gives 60 × 0.6 = 36.
  if (!runWins_) length *= 0.2 + 0.8 * rng_.Value01();
  runEndsAt_ = elapsed_ + length;
  // Both moments fall within the run; -1 means not in this run.
  skipAt_ = Roll(model_.take.skip) ? elapsed_ + length * rng_.Value01() : -1.0;
  pauseAt_ = Roll(model_.pausePerLevel) ? elapsed_ + length * rng_.Value01() : -1.0;
}

void SessionPlayer::DuringRun(GamePlayManager& manager) {
  const double r = model_.reactionSeconds;
  if (skipAt_ >= 0.0 && elapsed_ >= skipAt_) {
    // Cleared before the button is checked, so the skip is tried once; if the button is not up,
    // the pause and the gift box still get their turn.
    skipAt_ = -1.0;
    if (Shown(manager.skip_level_button)) {
      Offer("skip_level", false);
      ++record_.offersTaken;
      // The button is its own panel here: FindNamed tests the root first and so finds it by its
      // own name.
      Press(0.0, manager.skip_level_button, manager.skip_level_button->name());
      WaitForAd();
      return;
    }
  }
  if (pauseAt_ >= 0.0 && elapsed_ >= pauseAt_) {
    pauseAt_ = -1.0;
    Press(0.0, manager.gameplay, "PauseButton");
    WaitForAd();
    Press(r + 2.0 * rng_.Value01(), manager.levelPausePanel, "ResumeButton");
    return;
  }
  Button* gift = manager.Gift_box.Get();
  const Ref<GameObject> box = gift ? Ref<GameObject>(gift->gameObject()) : Ref<GameObject>();
  // Rolled only on first sight, so a box that stays up does not get a new chance each turn.
  if (FirstSight(box, seenGift_) && Roll(model_.take.coinVideo)) {
    Offer("gift_box", true);
    ++record_.offersTaken;
    Press(r, box, box->name());
    WaitForAd();
  }
}

void SessionPlayer::Resolve(GamePlayManager& manager) {
  PhysicsWorld& world = host_.engine().GetSystem<PhysicsWorld>();
  // The world has to be awake before the vehicle is moved, or it would not react to the vehicle
  // being in the volume.
  world.Wake();
  run_ = RunState::Resolving;
  const char* tag = runWins_ ? "Finish" : "Crash";
  if (PutVehicleInto(manager, tag)) {
    resolvingUntil_ = elapsed_ + kResolveSeconds;
    return;
  }
  // No volume to step into: the autopilot drives there with the world awake.
  resolvingUntil_ = elapsed_ + kDriveLimitSeconds;
  // Without a live autopilot nothing moves the vehicle, and the run waits out the limit unless a
  // result comes up.
  if (Autopilot* pilot = Autopilot::Live()) {
    if (runWins_) {
      pilot->drive();
    } else {
      pilot->crash();
    }
  }
}

bool SessionPlayer::PutVehicleInto(GamePlayManager& manager, const char* tag) {
  GameObject* volume = FindVolume(manager.CurrentLevelObject(), tag);
  VehicleController* car = manager.rccCar.Get();
  Rigidbody* chassis = car ? car->Chassis() : nullptr;
  if (!volume || !chassis) return false;
  // Taken once before anything moves, since the chassis is moved first. Chassis and wheels shift
  // by the same amount, which keeps the vehicle's shape: from x 10 to a volume at x 250, each part
  // moves by 240.
  const Vector3 offset = volume->transform().Position() - chassis->transform().Position();
  for (Rigidbody* body : {chassis, car->frontWheel.Get(), car->rearWheel.Get()}) {
    if (body) body->SetPosition(body->transform().Position() + offset, true);
  }
  return true;
}

void SessionPlayer::AfterResult(GamePlayManager& manager) {
  const bool won = GamePlayManager::isLevelComplete;
  const bool tutorial = scene_ == SceneNames::Tutorial;
  const double r = model_.reactionSeconds;
  // Home is what remains: no more levels wanted, the tutorial, a win without its buttons up, or a
  // failed level the player does not retry.
  if (WantsMoreLevels() && !tutorial) {
    if (won && Shown(manager.win_btns)) {
      Press(r, manager.win_btns, "NextButton");
      return;
    }
    if (!won && Roll(model_.retryAfterFail)) {
      Press(r, manager.loose_btns, "RestartButton");
      return;
    }
  }
  Press(r, manager.loose_btns, "HomeButton");
}

}  // namespace stunt
