#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/vector2.h"

namespace stunt {

class Engine;
class GameObject;
class TrackPlan;
struct TrackSection;

// Builds one level of a gameplay scene from its profile in the configuration
// ("tracks"/"mode0" or "mode1", element L - 1): sections in driving order,
// separated by ";", each a kind, a length and, for some, an amount (metres):
//
//   road <length> [rise]       straight on, climbing `rise` (none: flat); eased at both ends
//   kicker <length> <height>   a ramp curving up by `height`; its lip is a jump
//   gap <length> <drop>        nothing for `length`; the road goes on `drop` lower
//   landing <length> <fall>    after a gap: a slope falling `fall` that flattens out
//   finish <length>            the last stretch: the finish line, then a barrier
//
// for instance "road 70; kicker 22 4; gap 18 2; landing 30 5; road 30; finish 200".
// A section of another kind, without a length, or with a size past 1000 m is
// skipped with an error line.
//
// Every level starts flat at the origin behind a barrier, where the vehicles
// are placed. Along the road it puts the trigger volumes the track talks
// through: "Savepoint" (checkpoints, each with its respawn mark as first
// child) at the start of the road after each landing, "Rampend" at each ramp
// lip, "civil" pedestrians on long roads, "Crash" below every gap and beneath
// the whole track, and "Finish" near the start of the finish stretch (its first
// child: the fireworks). It also works out the speed each jump needs and writes
// the level's TrackPlan.
//
// The level object is inactive; its first child ("Actors": the pedestrians) is
// inactive too, until the start countdown ends. Mode 0 tracks stand on flat
// ground; mode 1 tracks hang over nothing, with a catch floor far below.
class TrackBuilder {
 public:
  static constexpr float kStartBarrierX = -12.0f;
  static constexpr float kFinishLineAt = 40.0f;  // m into the finish stretch
  static constexpr float kFinishCruise = 16.0f;  // m/s towards the line
  static constexpr float kGroundDepth = 18.0f;   // mode 0: ground below the lowest road
  static constexpr float kVoidDepth = 40.0f;     // mode 1: catch floor below the lowest road

  TrackBuilder(Engine& engine, int mode) : engine_(engine), mode_(mode) {}

  // The level object "Level<number>" under `parent`. A profile that is missing
  // or unusable gives a plain road to the finish, with an error line.
  GameObject* Build(int number, const nlohmann::json& profile, GameObject* parent);
  // The same content built into `level`, an object made beforehand (a level
  // root whose content waits until it is first shown).
  void Fill(GameObject& level, int number, const nlohmann::json& profile);

  // The horizontal speed (m/s) at a lip of slope `lipDegrees` that carries a
  // vehicle over a gap of `gap` onto a landing `drop` lower whose slope falls
  // `fall` over `landing`, followed by a flat run-out of `runout`: between
  // clearing the far edge and coming down before most of that is used up.
  static float JumpSpeed(float lipDegrees, float gap, float drop, float landing, float fall, float runout);

 private:
  struct Section {
    std::string kind;
    float length = 0.0f;
    float amount = 0.0f;  // rise, height, drop or fall
  };
  struct Lip {
    float x = 0.0f;
    float y = 0.0f;
    float degrees = 0.0f;
    float kickerStartX = 0.0f;
    float kickerHeight = 0.0f;
  };

  static std::vector<Section> ReadProfile(const nlohmann::json& profile, int number);
  void Road(float length, float rise);
  void Kicker(float length, float height);
  void Gap(const Section& gap, const Section* next, const Section* afterNext);
  void Landing(float length, float fall);
  void Finish(float length);
  void Append(float x, float y);
  void ClosePiece();
  void AddSection(float endX, float speed, bool nitro);
  void Underneath();

  GameObject* Trigger(const std::string& name, const std::string& tag, Vector2 center, Vector2 size,
                      GameObject* parent);
  void Checkpoint(float x);
  void Pedestrian(float x);

  Engine& engine_;
  int mode_;
  GameObject* level_ = nullptr;
  GameObject* actors_ = nullptr;
  TrackPlan* plan_ = nullptr;
  std::vector<Vector2> piece_;
  int pieces_ = 0;
  float x_ = 0.0f;
  float y_ = 0.0f;
  float minY_ = 0.0f;
  float sectionStart_ = 0.0f;
  Lip lip_;
  bool haveLip_ = false;
  bool afterLanding_ = false;
  int checkpoints_ = 0;
  int pedestrians_ = 0;
  int crashZones_ = 0;
  int ramps_ = 0;
  std::vector<std::pair<float, float>> gapSpans_;  // x from, x to
  std::vector<float> gapTops_;
};

}  // namespace stunt
