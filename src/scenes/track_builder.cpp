#include "scenes/track_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <system_error>

#include "game/checkpoint.h"
#include "game/grari.h"
#include "game/new_finish_f.h"
#include "game/on_hit.h"
#include "game/track_plan.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/chain_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/camera.h"
#include "platform/ui/particle_effect.h"
#include "scenes/vehicle_builder.h"

namespace stunt {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRoadFriction = 1.0f;
constexpr float kPointSpacing = 2.0f;  // m between the points of a curved stretch
// A section (or a rise or drop) past this size is a typo: the road is sampled
// every few metres, so a huge one means millions of points, or more than an int counts.
constexpr float kMaxSectionSize = 1000.0f;
constexpr float kBarrierHeight = 10.0f;
// Clearance of the wheels over the far edge of a gap, m.
constexpr float kEdgeClearance = 0.6f;
// Where on the landing slope the fastest jump should come down, as a share of its length.
constexpr float kLatestLanding = 0.7f;
// Where between the slowest and the fastest jump speed the plan aims.
constexpr float kAimBetween = 0.4f;
// The share of the speed a ramp costs that the run-up asks for in advance.
constexpr float kRampAllowance = 0.6f;
constexpr float kCheckpointAfter = 6.0f;     // m into the road after a landing
constexpr float kCheckpointMinRoad = 20.0f;  // roads shorter than this get none
constexpr float kPedestrianMinRoad = 40.0f;
constexpr float kCrashBelowRoad = 2.5f;  // a gap's crash zone starts this far below the lower edge
constexpr float kOffTrackCrashHeight = 6.0f;
constexpr float kEdgeFace = 1.5f;  // m, the depth of a road's front edge after a gap

float Degrees(float radians) { return radians * 180.0f / kPi; }
float Radians(float degrees) { return degrees * kPi / 180.0f; }

int Samples(float length) { return std::max(2, static_cast<int>(std::ceil(length / kPointSpacing))); }

// Eased at both ends: flat where it starts and where it ends.
float EasedRise(float t) { return (1.0f - std::cos(kPi * t)) * 0.5f; }

// Height and slope (degrees) of a line of points at x; false outside it.
bool LineAt(const std::vector<Vector2>& line, float x, float* height, float* slopeDegrees) {
  for (size_t i = 1; i < line.size(); ++i) {
    const Vector2& a = line[i - 1];
    const Vector2& b = line[i];
    if (x < a.x || x > b.x || b.x <= a.x) continue;
    *height = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    *slopeDegrees = Degrees(std::atan2(b.y - a.y, b.x - a.x));
    return true;
  }
  return false;
}

float FlightSpeed(float slope, float distance, float heightGain) {
  // Horizontal speed at which a body leaving with `slope` is `heightGain` higher after `distance`.
  const float denominator = 2.0f * (slope * distance - heightGain);
  if (denominator <= 0.01f) return 1e3f;
  return std::sqrt(kGravity * distance * distance / denominator);
}

}  // namespace

float TrackBuilder::JumpSpeed(float lipDegrees, float gap, float drop, float landing, float fall, float runout) {
  const float slope = std::tan(Radians(lipDegrees));
  const float slowest = FlightSpeed(slope, gap, -drop + kEdgeClearance);
  const float latest = kLatestLanding * (landing + runout);
  float landingHeight = -drop - fall;
  if (latest < landing && landing > 0.0f) {
    const float u = 1.0f - latest / landing;
    landingHeight = -drop - fall * (1.0f - u * u);
  }
  const float fastest = std::max(slowest, FlightSpeed(slope, gap + latest, landingHeight));
  return slowest + kAimBetween * (fastest - slowest);
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void SkipSpace(const char*& p, const char* end) {
  while (p != end && IsSpace(*p)) ++p;
}

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The next word of [p, end), after any white space; empty at the end.
std::string_view ReadWord(const char*& p, const char* end) {
  SkipSpace(p, end);
  const char* from = p;
  while (p != end && !IsSpace(*p)) ++p;
  return {from, static_cast<size_t>(p - from)};
}

// A decimal number at p, after any white space (an optional sign, digits, a
// point, an exponent); false, with p left alone, when there is none or it does
// not fit a float. Reading stops where the number does.
bool ReadNumber(const char*& p, const char* end, float* value) {
  SkipSpace(p, end);
  const char* at = p;
  if (at != end && *at == '+' && at + 1 != end && IsDigitOrPoint(at[1])) ++at;
  const char* digits = at != end && *at == '-' ? at + 1 : at;
  if (digits == end || !IsDigitOrPoint(*digits)) return false;
  float read = 0.0f;
  const auto [stop, error] = std::from_chars(at, end, read, std::chars_format::general);
  if (error != std::errc()) return false;
  *value = read;
  p = stop;
  return true;
}

}  // namespace

std::vector<TrackBuilder::Section> TrackBuilder::ReadProfile(const nlohmann::json& profile, int number) {
  const auto where = [number] { return "Track of level " + std::to_string(number); };
  if (!profile.is_string()) {
    Log::Error(where() + ": no profile; building a plain road");
    return {{"road", 60.0f, 0.0f}, {"finish", 200.0f, 0.0f}};
  }
  static const char* const kKinds[] = {"road", "kicker", "gap", "landing", "finish"};
  std::vector<Section> sections;
  const std::string& list = profile.get_ref<const std::string&>();
  size_t from = 0;
  // Sections are separated by ";"; one after the last ";" counts only when it holds something.
  while (from < list.size()) {
    size_t to = list.find(';', from);
    if (to == std::string::npos) to = list.size();
    const std::string_view text(list.data() + from, to - from);
    from = to + 1;
    const char* p = text.data();
    const char* const end = p + text.size();
    Section section;
    section.kind = ReadWord(p, end);
    const bool lengthRead = !section.kind.empty() && ReadNumber(p, end, &section.length);
    if (!lengthRead || !ReadNumber(p, end, &section.amount)) section.amount = 0.0f;
    const bool known = std::find(std::begin(kKinds), std::end(kKinds), section.kind) != std::end(kKinds);
    const bool sized = lengthRead && section.length > 0.0f && section.length <= kMaxSectionSize &&
                       std::abs(section.amount) <= kMaxSectionSize;
    if (!known || !sized) {
      Log::Error(where() + ": section '" + std::string(text) +
                 "' is not one of road, kicker, gap, landing, finish with a length (sizes up to 1000 m); skipped");
      continue;
    }
    sections.push_back(section);
  }
  if (sections.empty() || sections.back().kind != "finish") {
    Log::Error(where() + ": no finish at the end; one is added");
    sections.push_back({"finish", 200.0f, 0.0f});
  }
  return sections;
}

GameObject* TrackBuilder::Build(int number, const nlohmann::json& profile, GameObject* parent) {
  GameObject* level = engine_.CreateObject("Level" + std::to_string(number), parent);
  level->SetActive(false);
  Fill(*level, number, profile);
  return level;
}

void TrackBuilder::Fill(GameObject& level, int number, const nlohmann::json& profile) {
  level_ = &level;
  actors_ = engine_.CreateObject("Actors", level_);
  actors_->SetActive(false);
  plan_ = level_->AddComponent<TrackPlan>();
  piece_.clear();
  gapSpans_.clear();
  gapTops_.clear();
  pieces_ = checkpoints_ = pedestrians_ = crashZones_ = ramps_ = 0;
  x_ = y_ = minY_ = sectionStart_ = 0.0f;
  haveLip_ = afterLanding_ = false;

  Append(kStartBarrierX, kBarrierHeight);
  Append(kStartBarrierX, 0.0f);
  Append(0.0f, 0.0f);
  const std::vector<Section> sections = ReadProfile(profile, number);
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    if (s.kind == "road") {
      Road(s.length, s.amount);
    } else if (s.kind == "kicker") {
      Kicker(s.length, s.amount);
    } else if (s.kind == "gap") {
      Gap(s, i + 1 < sections.size() ? &sections[i + 1] : nullptr,
          i + 2 < sections.size() ? &sections[i + 2] : nullptr);
    } else if (s.kind == "landing") {
      Landing(s.length, s.amount);
    } else if (s.kind == "finish") {
      Finish(s.length);
      break;
    }
  }
  ClosePiece();
  Underneath();
  plan_->length = x_;
}

void TrackBuilder::Append(float x, float y) {
  piece_.push_back({x, y});
  minY_ = std::min(minY_, y);
}

void TrackBuilder::Road(float length, float rise) {
  const float x0 = x_;
  const float y0 = y_;
  const int n = Samples(length);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    Append(x0 + length * t, y0 + rise * EasedRise(t));
  }
  x_ = x0 + length;
  y_ = y0 + rise;
  if (afterLanding_ && length >= kCheckpointMinRoad) Checkpoint(x0 + kCheckpointAfter);
  afterLanding_ = false;
  if (length >= kPedestrianMinRoad) Pedestrian(x0 + length * 0.5f);
}

void TrackBuilder::Kicker(float length, float height) {
  const float x0 = x_;
  const float y0 = y_;
  const int n = Samples(length);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    Append(x0 + length * t, y0 + height * t * t);
  }
  x_ = x0 + length;
  y_ = y0 + height;
  lip_ = {x_, y_, Degrees(std::atan(2.0f * height / length)), x0, height};
  haveLip_ = true;
  afterLanding_ = false;
  Trigger("Rampend" + std::to_string(++ramps_), "Rampend", {x_ - 1.0f, y_ + 3.0f}, {4.0f, 6.0f}, level_);
}

void TrackBuilder::Gap(const Section& gap, const Section* next, const Section* afterNext) {
  if (!haveLip_) lip_ = {x_, y_, 0.0f, x_, 0.0f};
  // What the vehicle may come down on: the landing slope and the flat road after it.
  float landing = 0.0f;
  float fall = 0.0f;
  float runout = 0.0f;
  const Section* after = next;
  if (after && after->kind == "landing") {
    landing = after->length;
    fall = after->amount;
    after = afterNext;
  }
  if (after && (after->kind == "road" || after->kind == "finish") && std::abs(after->amount) < 0.5f) {
    runout = after->length;
  }
  if (landing + runout <= 0.0f) runout = 10.0f;
  const float speed = JumpSpeed(lip_.degrees, gap.length, gap.amount, landing, fall, runout);
  if (lip_.kickerHeight > 0.0f && lip_.kickerStartX > sectionStart_) {
    // The ramp costs speed; the run-up carries part of it in.
    const float approach = std::sqrt(speed * speed + 2.0f * kGravity * lip_.kickerHeight * kRampAllowance);
    AddSection(lip_.kickerStartX, approach, true);
  }
  AddSection(lip_.x, speed, true);
  ClosePiece();
  const float landingY = y_ - gap.amount;
  gapSpans_.emplace_back(lip_.x + 0.5f, lip_.x + gap.length - 0.5f);
  gapTops_.push_back(std::min(lip_.y, landingY) - kCrashBelowRoad);
  ++plan_->jumps;
  plan_->longestGap = std::max(plan_->longestGap, gap.length);
  x_ += gap.length;
  y_ = landingY;
  // The far edge has a face: a vehicle that comes up short hits it rather than slipping under the road.
  Append(x_, y_ - kEdgeFace);
  Append(x_, y_);
  haveLip_ = false;
  afterLanding_ = false;
}

void TrackBuilder::Landing(float length, float fall) {
  const float x0 = x_;
  const float y0 = y_;
  const int n = Samples(length);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float u = 1.0f - t;
    Append(x0 + length * t, y0 - fall * (1.0f - u * u));
  }
  x_ = x0 + length;
  y_ = y0 - fall;
  afterLanding_ = true;
}

void TrackBuilder::Finish(float length) {
  const float x0 = x_;
  if (afterLanding_) Checkpoint(x0 + kCheckpointAfter);
  afterLanding_ = false;
  const float line = x0 + std::min(kFinishLineAt, length * 0.5f);
  AddSection(line + 10.0f, kFinishCruise, false);
  plan_->finishX = line;
  GameObject* finish = Trigger("Finish", "Finish", {line, y_ + 5.0f}, {2.0f, 12.0f}, level_);
  GameObject* fireworks = engine_.CreateObject("Fireworks", finish);
  fireworks->transform().SetLocalPosition({0.0f, 4.0f, 0.0f});
  fireworks->AddComponent<ParticleEffect>()->duration = 3.0;
  fireworks->SetActive(false);

  // The finish cut-scene's stage, switched on by the win: its camera, the
  // vehicle model's mark and the cheering crowd.
  GameObject* stage = engine_.CreateObject("FinishCutScene", level_);
  stage->transform().SetPosition({line + 30.0f, y_, 0.0f});
  GameObject* camera = engine_.CreateObject("CutSceneCamera", stage);
  camera->transform().SetLocalPosition({-8.0f, 3.0f, -12.0f});
  camera->AddComponent<Camera>();
  camera->SetActive(false);
  GameObject* pose = engine_.CreateObject("CarPose", stage);
  pose->transform().SetLocalPosition({0.0f, VehicleBuilder::kRideHeight, 0.0f});
  GameObject* spectators = engine_.CreateObject("Spectators", stage);
  spectators->SetActive(false);
  auto* cutScene = stage->AddComponent<NewFinishF>();
  cutScene->camf = camera;
  cutScene->carposf = pose;
  cutScene->allcharsanim = spectators;
  // Waits for the win sequence to switch it on.
  cutScene->SetEnabled(false);

  // The sponsor's wheel turning over the line.
  GameObject* wheel = engine_.CreateObject("FinishWheel", level_);
  wheel->transform().SetLocalPosition({line, y_ + 12.0f, 2.0f});
  wheel->AddComponent<grari>()->speed = 2.0f;

  Append(x0 + length, y_);
  Append(x0 + length, y_ + kBarrierHeight);
  x_ = x0 + length;
}

void TrackBuilder::ClosePiece() {
  if (piece_.size() < 2) {
    piece_.clear();
    return;
  }
  GameObject* road = engine_.CreateObject("Road" + std::to_string(++pieces_), level_);
  road->AddComponent<ChainCollider>(piece_)->SetFriction(kRoadFriction);
  plan_->surfaces.push_back(piece_);
  piece_.clear();
}

void TrackBuilder::AddSection(float endX, float speed, bool nitro) {
  if (endX <= sectionStart_) return;
  plan_->sections.push_back({sectionStart_, endX, speed, nitro});
  sectionStart_ = endX;
}

void TrackBuilder::Underneath() {
  const float left = kStartBarrierX - 20.0f;
  const float right = x_ + 20.0f;
  const float floorY = minY_ - (mode_ == 0 ? kGroundDepth : kVoidDepth);
  const float offTrackHeight = mode_ == 0 ? kCrashBelowRoad : kOffTrackCrashHeight;
  GameObject* floor = engine_.CreateObject(mode_ == 0 ? "Ground" : "CatchFloor", level_);
  floor->AddComponent<ChainCollider>(std::vector<Vector2>{{left, floorY}, {right, floorY}})->SetFriction(kRoadFriction);
  Trigger("OffTrack", "Crash", {(left + right) * 0.5f, floorY + offTrackHeight * 0.5f}, {right - left, offTrackHeight},
          level_);
  for (size_t i = 0; i < gapSpans_.size(); ++i) {
    const auto [from, to] = gapSpans_[i];
    const float top = gapTops_[i];
    if (to <= from || top <= floorY) continue;
    Trigger("Crash" + std::to_string(++crashZones_), "Crash", {(from + to) * 0.5f, (top + floorY) * 0.5f},
            {to - from, top - floorY}, level_);
  }
}

GameObject* TrackBuilder::Trigger(const std::string& name, const std::string& tag, Vector2 center, Vector2 size,
                                  GameObject* parent) {
  GameObject* object = engine_.CreateObject(name, parent);
  object->SetTag(tag);
  object->transform().SetLocalPosition({center.x, center.y, 0.0f});
  object->AddComponent<BoxCollider>(size)->SetTrigger(true);
  return object;
}

void TrackBuilder::Checkpoint(float x) {
  float slope = 0.0f;
  float height = y_;
  LineAt(piece_, x, &height, &slope);
  GameObject* savepoint = engine_.CreateObject("Savepoint" + std::to_string(++checkpoints_), level_);
  savepoint->SetTag("Savepoint");
  savepoint->transform().SetLocalPosition({x, height, 0.0f});
  savepoint->AddComponent<BoxCollider>(Vector2{2.0f, 10.0f}, Vector2{0.0f, 4.0f})->SetTrigger(true);
  savepoint->AddComponent<stunt::Checkpoint>();
  GameObject* mark = engine_.CreateObject("RespawnPoint", savepoint);
  mark->transform().SetLocalPosition({0.0f, VehicleBuilder::kRideHeight + 0.3f, 0.0f});
  mark->transform().SetLocalEulerAngles({0.0f, 0.0f, slope});
}

void TrackBuilder::Pedestrian(float x) {
  float slope = 0.0f;
  float height = y_;
  LineAt(piece_, x, &height, &slope);
  GameObject* spot = engine_.CreateObject("Pedestrian" + std::to_string(++pedestrians_), actors_);
  spot->transform().SetLocalPosition({x, height, 0.0f});
  GameObject* walker = engine_.CreateObject("Walker", spot);
  walker->SetTag("civil");
  walker->AddComponent<Rigidbody>()->SetKinematic(true);
  walker->AddComponent<BoxCollider>(Vector2{0.6f, 1.8f}, Vector2{0.0f, 0.9f})->SetTrigger(true);
  GameObject* ragdoll = engine_.CreateObject("Ragdoll", spot);
  ragdoll->SetActive(false);
  walker->AddComponent<OnHit>()->ragdoll = ragdoll;
}

}  // namespace stunt
