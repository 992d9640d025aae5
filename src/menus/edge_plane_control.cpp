/*
 * Runs the plane once per frame: propeller and forward flight first, then key steering, then the
 * smoke toggle. Steering is driven by a table with one row per key, giving the plane's turn and
 * the surface turns for the held and the not-held state. A turn is applied while its watched angle
 * lies in the row's window, so held rows push a surface out and not-held rows bring it back. Once
 * a pass with no key held leaves the surfaces unchanged, a stamp of their objects and transform
 * versions lets later frames skip the pass.
 */
#include "menus/edge_plane_control.h"

#include <array>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/transform.h"

namespace stunt {
namespace {

using Part = Ref<GameObject> EdgePlaneControl::*;

enum class Axis { X, Y, Z };

Vector3 AxisVector(Axis axis) {
  switch (axis) {
    case Axis::X:
      return Vector3::Right();
    case Axis::Y:
      return Vector3::Up();
    case Axis::Z:
      return Vector3::Forward();
  }
  return Vector3::Right();
}

float LocalAngle(const GameObject& object, Axis axis) {
  const Vector3 euler = object.transform().LocalEulerAngles();
  switch (axis) {
    case Axis::X:
      return euler.x;
    case Axis::Y:
      return euler.y;
    case Axis::Z:
      return euler.z;
  }
  return euler.x;
}

// Turns about the object's own axis.
void Turn(GameObject* object, Axis axis, float degrees) {
  if (!object) return;
  Transform& t = object->transform();
  t.SetLocalRotation(t.LocalRotation() * Quaternion::AngleAxis(degrees, AxisVector(axis)));
}

// The parts turn at `rate` while the watched part's angle is at most `upTo` or at least `from`.
struct SurfaceTurn {
  // Parts listed together follow one watched angle: both back wings turn by WingBR's, and WingBL's
  // own angle is not tested.
  std::vector<Part> parts;
  Part watched;
  float rate;
  // Angles near neutral read as small positives or as values just under 360 (-10 as 350), so the
  // window is two ranges joined across zero.
  float upTo;
  float from;
};

struct KeyRow {
  const char* name;
  KeyCode key;
  Axis planeAxis;
  float planeRate;
  // Its angle is written to the console each frame the key is held.
  Part watched;
  Axis surfaceAxis;
  std::vector<SurfaceTurn> held;
  std::vector<SurfaceTurn> released;
  // Written when the key is let go.
  const char* releasedLine;
};

constexpr float kP = EdgePlaneControl::kPlaneDegreesPerSecond;
constexpr float kS = EdgePlaneControl::kSurfaceDegreesPerSecond;

using KeyTable = std::array<KeyRow, EdgePlaneControl::kSteeringKeys>;

// Row order matters: wasHeld_ and keyHeld use the row index, and within a frame a later row sees
// the angles left by earlier ones. The opposing not-held turns rely on this. With a 0.02 s step a
// back wing at 0 gets +2 from the up row, since 0 is at most 1, then -2 from the down row, since 2
// is at most 40, and ends at 0 again.
const KeyTable& Keys() {
  using E = EdgePlaneControl;
  // clang-format off
  static const KeyTable table = {{
      {"up", KeyCode::UpArrow, Axis::X, +kP, &E::WingBR, Axis::X,
       {{{&E::WingBR, &E::WingBL}, &E::WingBR, -kS, 40, 325}},
       {{{&E::WingBR, &E::WingBL}, &E::WingBR, +kS, 1, 322}},
       nullptr},
      {"down", KeyCode::DownArrow, Axis::X, -kP, &E::WingBR, Axis::X,
       {{{&E::WingBR, &E::WingBL}, &E::WingBR, +kS, 35, 322}},
       {{{&E::WingBR, &E::WingBL}, &E::WingBR, -kS, 40, 359}},
       "down"},
      {"left", KeyCode::LeftArrow, Axis::Z, +kP, &E::WingFR, Axis::X,
       {{{&E::WingFR}, &E::WingFR, -kS, 40, 325}, {{&E::WingFL}, &E::WingFL, +kS, 35, 322}},
       {{{&E::WingFL}, &E::WingFL, -kS, 40, 359}, {{&E::WingFR}, &E::WingFR, +kS, 1, 322}},
       nullptr},
      {"right", KeyCode::RightArrow, Axis::Z, -kP, &E::WingFL, Axis::X,
       {{{&E::WingFL}, &E::WingFL, -kS, 40, 325}, {{&E::WingFR}, &E::WingFR, +kS, 35, 322}},
       {{{&E::WingFR}, &E::WingFR, -kS, 40, 359}, {{&E::WingFL}, &E::WingFL, +kS, 1, 322}},
       nullptr},
      {"a", KeyCode::A, Axis::Y, -kP, &E::tail, Axis::Y,
       {{{&E::tail}, &E::tail, +kS, 35, 322}},
       {{{&E::tail}, &E::tail, -kS, 40, 359}},
       nullptr},
      {"d", KeyCode::D, Axis::Y, +kP, &E::tail, Axis::Y,
       {{{&E::tail}, &E::tail, -kS, 40, 325}},
       {{{&E::tail}, &E::tail, +kS, 1, 322}},
       nullptr},
  }};
  // clang-format on
  return table;
}

constexpr KeyCode kSmokeKey = KeyCode::S;

}  // namespace

const ClassBindings* EdgePlaneControl::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("EdgePlaneControl")
                                            .Field("propRunning", &EdgePlaneControl::propRunning)
                                            .Field("smokeIsOn", &EdgePlaneControl::smokeIsOn)
                                            .Field("plane", &EdgePlaneControl::plane)
                                            .Field("propOff", &EdgePlaneControl::propOff)
                                            .Field("propOn", &EdgePlaneControl::propOn)
                                            .Field("smoke", &EdgePlaneControl::smoke)
                                            .Field("WingFR", &EdgePlaneControl::WingFR)
                                            .Field("WingFL", &EdgePlaneControl::WingFL)
                                            .Field("WingBR", &EdgePlaneControl::WingBR)
                                            .Field("WingBL", &EdgePlaneControl::WingBL)
                                            .Field("tail", &EdgePlaneControl::tail);
  return &bindings;
}

void EdgePlaneControl::Update() {
  const float dt = static_cast<float>(engine().clock().DeltaTime());
  // Flight comes before steering, so the forward step uses the plane's rotation from before this
  // frame's turns, and a turn made now shows in the path one frame later.
  RunPropeller(dt);
  SteerByKeys(dt);
  if (Device::Installed().GetKeyDown(kSmokeKey)) ToggleSmoke();
}

void EdgePlaneControl::RunPropeller(float dt) {
  if (!propRunning) {
    if (GameObject* still = propOff.Get()) still->SetActive(true);
    if (GameObject* spinning = propOn.Get()) spinning->SetActive(false);
    return;
  }
  if (GameObject* still = propOff.Get()) still->SetActive(false);
  if (GameObject* spinning = propOn.Get()) {
    spinning->SetActive(true);
    Transform& t = spinning->transform();
    // At a 0.02 s step this is 5000 * 0.02 = 100 degrees.
    t.SetLocalRotation(t.LocalRotation() * propellerTurn_.Turn(kPropellerDegreesPerSecond * dt, Vector3::Up()));
  }
  if (GameObject* body = plane.Get()) {
    Transform& t = body->transform();
    t.Translate(t.LocalRotation() * (Vector3::Forward() * (kSpeed * dt)));
  }
}

namespace {

// A surface field's transform version, 0 when it names no live object.
uint64_t SurfaceVersion(const Ref<GameObject>& part) {
  const GameObject* object = part.Get();
  // Adding 1 keeps a live object at version 0 apart from a missing one.
  return object ? uint64_t{object->transform().Version()} + 1 : 0;
}

}  // namespace

void EdgePlaneControl::StampSurfaces() {
  // The order here fixes the array slots; SurfacesAsStamped compares the same fields by slot
  // number, so both must change together.
  const std::array<const Ref<GameObject>*, kSurfaces> parts = {&WingFR, &WingFL, &WingBR, &WingBL, &tail};
  for (size_t i = 0; i < kSurfaces; ++i) {
    restParts_[i] = *parts[i];
    restVersions_[i] = SurfaceVersion(*parts[i]);
  }
}

bool EdgePlaneControl::SurfacesAsStamped() const {
  return WingFR == restParts_[0] && WingFL == restParts_[1] && WingBR == restParts_[2] && WingBL == restParts_[3] &&
         tail == restParts_[4] && SurfaceVersion(WingFR) == restVersions_[0] &&
         SurfaceVersion(WingFL) == restVersions_[1] && SurfaceVersion(WingBR) == restVersions_[2] &&
         SurfaceVersion(WingBL) == restVersions_[3] && SurfaceVersion(tail) == restVersions_[4];
}

std::array<Quaternion, EdgePlaneControl::kSurfaces> EdgePlaneControl::SurfacePose() const {
  std::array<Quaternion, kSurfaces> pose{};
  const std::array<const Ref<GameObject>*, kSurfaces> parts = {&WingFR, &WingFL, &WingBR, &WingBL, &tail};
  for (size_t i = 0; i < kSurfaces; ++i) {
    if (const GameObject* part = parts[i]->Get()) pose[i] = part->transform().LocalRotation();
  }
  return pose;
}

void EdgePlaneControl::SteerByKeys(float dt) {
  const KeyTable& table = Keys();
  const Device& device = Device::Installed();
  std::array<bool, kSteeringKeys> keyHeld{};
  bool anyHeld = false;
  if (device.AnyKeyHeld()) {
    for (size_t i = 0; i < table.size(); ++i) {
      keyHeld[i] = device.GetKey(table[i].key);
      anyHeld = anyHeld || keyHeld[i];
    }
  }
  // Skipping loses no release line: surfacesAtRest_ is set only after a pass with no key held,
  // which left wasHeld_ all false. The step must match exactly because it sets the size of each
  // turn.
  if (!anyHeld && surfacesAtRest_ && restStep_ == dt && SurfacesAsStamped()) return;
  const std::array<Quaternion, kSurfaces> poseBefore = SurfacePose();
  for (size_t i = 0; i < table.size(); ++i) {
    const KeyRow& row = table[i];
    const bool held = keyHeld[i];
    if (held) {
      Turn(plane.Get(), row.planeAxis, row.planeRate * dt);
      if (const GameObject* watched = (this->*row.watched).Get()) {
        Log::Info(FormatNumber(LocalAngle(*watched, row.surfaceAxis)));
      }
    } else if (wasHeld_[i] && row.releasedLine) {
      Log::Info(row.releasedLine);
    }
    wasHeld_[i] = held;
    for (const SurfaceTurn& turn : held ? row.held : row.released) {
      const GameObject* watched = (this->*turn.watched).Get();
      if (!watched) continue;
      const float angle = LocalAngle(*watched, row.surfaceAxis);
      // Both ends count as inside. Holding up with 2-degree steps takes WingBR from 0 through 358
      // down to 326, which is still at least 325, then to 324, where the turn stops.
      if (angle > turn.upTo && angle < turn.from) continue;
      for (Part part : turn.parts) Turn((this->*part).Get(), row.surfaceAxis, turn.rate * dt);
    }
  }
  StampSurfaces();
  // Rotations are compared here, not versions, because turns that cancel out still raise the
  // versions. Stamping after the turns makes those raised versions the ones to match next frame.
  surfacesAtRest_ = !anyHeld && SurfacePose() == poseBefore;
  restStep_ = dt;
}

void EdgePlaneControl::ToggleSmoke() {
  // The trail flips from its own active state; the flag flips even with no trail set.
  if (GameObject* trail = smoke.Get()) trail->SetActive(!trail->activeSelf());
  smokeIsOn = !smokeIsOn;
}

}  // namespace stunt
