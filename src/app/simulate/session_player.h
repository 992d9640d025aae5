#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/simulate/player_model.h"
#include "app/simulate/session_record.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "rewards/countdown_time.h"

namespace stunt {

class AdObserver;
class GameHost;
class GameObject;
class GameLoader;
class GamePlayManager;
class MainMenu;
class Transcript;

// The player model at the controls of one launch of the game: it goes through
// the real screens (the privacy notice, the menu's mode, level and vehicle
// screens, the level's result panels, the wheel, the coin video), takes or
// declines each reward offer by the model's chances, pauses, leaves the app and
// comes back, goes offline, and quits when its time or its levels are used up.
//
// Driving is not simulated: once the countdown ends the physics world sleeps
// while the model's level time passes (in coarse frames), then the vehicle is
// put into the level's finish volume or a crash zone and the world steps until
// the trigger has fired, so the finish or crash and all that follows is the
// game's own. A level without such a volume is driven by the autopilot.
// Frames are 1/60 s wherever the player acts and around the close of a
// full-screen ad; 0.1 s while the ad plays and the start countdown runs; 0.25 s
// through level time and while the app is away.
class SessionPlayer {
 public:
  static constexpr double kFrameStep = 1.0 / 60.0;
  // Frames while the world sleeps through level time or the app is away.
  static constexpr double kCoarseStep = 0.25;
  // Frames while a full-screen ad plays or the start countdown runs.
  static constexpr double kWaitingStep = 0.1;
  // Frames are fine again this long before a full-screen ad is due to close.
  static constexpr double kCloseMargin = 0.5;

  SessionPlayer(GameHost& host, const PlayerModel& model, Random& rng, AdObserver& observer, SessionRecord& record);

  // Plays the launch until its time is up or the player quits; the engine is
  // shut down at the end. With a transcript, it observes every frame.
  void Run(Transcript* transcript);

 private:
  struct Step {
    double delay = 0.0;         // played seconds before the step may run
    double timeout = 30.0;      // given up after this long, with the rest of the plan
    std::function<bool()> run;  // true once done
  };

  void Frame(Transcript* transcript);
  double NextStepLength() const;
  double CoarseStepLength() const;
  void PlanSession();
  void SwitchApp();
  void FlipNetwork();
  void NewLevel();
  void PlanSettings(MainMenu& menu);
  void PlanModeBack(MainMenu& menu);
  void Decide();
  void RunPlan();
  void Then(double delay, std::function<bool()> run, double timeout = 30.0);
  void Do(double delay, std::function<void()> run);
  // Presses the named button under `panel` once it can be pressed; with
  // `onlyIfShown`, nothing when the panel has gone.
  void Press(double delay, const Ref<GameObject>& panel, const std::string& button, bool onlyIfShown = false);
  void WaitForAd();

  // Menus.
  bool DecideInStartUp();
  void DecideInMenu(MainMenu& menu);
  void PlanCoinVideo();
  void PlanSpin();
  void PlanLevel(MainMenu& menu);
  // Browses the vehicle screen and buys, unlocks by video or borrows by video
  // the vehicle it stops at, by the model's chances.
  void PlanVehicleScreen();
  void PlanQuit();

  // Levels.
  void NoticeOffers();
  void DecideInLevel(GamePlayManager& manager);
  bool Driving(const GamePlayManager& manager) const;
  void StartRun();
  void Resolve(GamePlayManager& manager);
  bool PutVehicleInto(GamePlayManager& manager, const char* tag);
  void DuringRun(GamePlayManager& manager);
  static bool FirstSight(const Ref<GameObject>& panel, bool& seen);
  void AfterResult(GamePlayManager& manager);
  bool Roll(double chance) { return rng_.Value01() < chance; }
  double Draw(const PlayerModel::Range& range);
  void Offer(const char* offer, bool paysCoins);
  // An offer the player takes with this chance: named for the ad observer, rolled and counted.
  bool TakeOffer(const char* offer, bool paysCoins, double chance);

  bool TimeUp() const { return elapsed_ >= sessionSeconds_; }
  bool WantsMoreLevels() const { return !TimeUp() && record_.levelsTried < levelsWanted_; }

  GameHost& host_;
  const PlayerModel& model_;
  Random& rng_;
  AdObserver& observer_;
  SessionRecord& record_;

  double elapsed_ = 0.0;
  double sessionSeconds_ = 0.0;
  int levelsWanted_ = 0;
  int quitsAtStart_ = 0;
  std::deque<Step> plan_;
  double stepSince_ = 0.0;
  std::deque<double> switchTimes_;
  double awayUntil_ = -1.0;
  double nextNetworkFlipAt_ = 1e18;
  bool online_ = true;
  std::string scene_;
  double sceneSince_ = 0.0;
  bool menuVisitPlanned_ = false;
  bool backFromVehicles_ = false;  // this visit goes back once from the vehicle screen

  // The level being played.
  enum class RunState { None, Running, Resolving };
  RunState run_ = RunState::None;
  double runEndsAt_ = 0.0;
  double resolvingUntil_ = 0.0;
  bool runWins_ = false;
  bool revived_ = false;
  double skipAt_ = -1.0;
  double pauseAt_ = -1.0;
  bool levelCounted_ = false;
  bool resultCounted_ = false;
  Ref<GamePlayManager> level_;
  // The start-up scene's loader, found once: a search of every component
  // each frame cost more than the rest of the decision.
  Ref<GameLoader> loader_;
  bool seenReward_ = false;
  bool seenMultiplier_ = false;
  bool seenOffer_ = false;
  bool seenRevive_ = false;
  bool seenResult_ = false;
  bool seenGift_ = false;
  bool noticed_[4] = {false, false, false, false};
  Ref<GamePlayManager> noticedIn_;  // the level noticed_ is about
  // The result panels' countdowns of the level, and whether each ran after the last frame.
  struct Timer {
    Ref<CountdownTime> timer;
    bool running = false;
  };
  std::vector<Timer> timers_;
  bool timersFound_ = false;
  enum class VehicleVideo { None, Unlock, Trial };
  VehicleVideo vehicleVideo_ = VehicleVideo::None;
};

}  // namespace stunt
