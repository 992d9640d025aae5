/*
 * Turns a configuration entry into a vehicle in three steps: FromConfig reads and repairs the
 * ratings, FromRatings maps them to physical values, and Fill assembles the object from those.
 * Fill puts the chassis body on the vehicle itself and the wheels, flame, camera marks and model
 * on children, then hands both wheel bodies to the controller. Build is Fill on a fresh, inactive
 * object.
 */
#include "scenes/vehicle_builder.h"

#include <algorithm>

#include "game/autopilot.h"
#include "game/nos_holder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/tween.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/particle_effect.h"

namespace stunt {
namespace {

// A vehicle's parts never touch each other.
constexpr int16_t kVehicleGroup = -1;
constexpr float kChassisFriction = 0.3f;
constexpr float kBrakeDeceleration = 12.0f;  // m/s²
constexpr double kNitroSoundLength = 2.0;

// Reads one rating and always returns a usable number: a missing or non-numeric value gives 0.5,
// while 1.4 is logged and becomes 1.
float Rating(const nlohmann::json& entry, const char* key, int index) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) {
    Log::Error("Vehicle " + std::to_string(index) + ": no \"" + key + "\" rating; using 0.5");
    return 0.5f;
  }
  const float value = it->get<float>();
  if (value < 0.0f || value > 1.0f) {
    Log::Error("Vehicle " + std::to_string(index) + ": \"" + key + "\" rating " + std::to_string(value) +
               " is outside 0..1; clamped");
  }
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

VehicleBuilder::Ratings VehicleBuilder::Ratings::FromConfig(const nlohmann::json& entry, int index) {
  Ratings ratings;
  // Leaving here gives one error line; going on would log one for each of the four ratings.
  if (!entry.is_object()) {
    Log::Error("Vehicle " + std::to_string(index) + ": the entry is not an object; using middle ratings");
    ratings.name = "Vehicle " + std::to_string(index);
    return ratings;
  }
  ratings.name = "Vehicle " + std::to_string(index);
  // A missing name keeps the numbered default silently; only a name of another type is reported.
  if (const auto name = entry.find("name"); name != entry.end() && name->is_string()) {
    ratings.name = name->get<std::string>();
  } else if (name != entry.end()) {
    Log::Error("Vehicle " + std::to_string(index) + ": the name is not a text; using \"" + ratings.name + "\"");
  }
  ratings.speed = Rating(entry, "speed", index);
  ratings.handling = Rating(entry, "handling", index);
  ratings.acceleration = Rating(entry, "acceleration", index);
  ratings.grip = Rating(entry, "grip", index);
  return ratings;
}

// Maps the ratings linearly onto fixed ranges, so even a rating of 0 gives a vehicle that drives.
// A speed of 0.5 gives 90 + 35 = 125 km/h, a grip of 0.5 a wheel friction of 0.7 + 0.4 = 1.1. The
// handling rating feeds both air control (3 to 9) and suspension (1.8 to 2.8). Nothing is clamped
// here, so the ratings must already lie within 0..1.
VehicleBuilder::Handling VehicleBuilder::Handling::FromRatings(const Ratings& ratings) {
  Handling handling;
  // Top speed stays below what a wheel of this size can spin to in one physics step.
  handling.maxSpeed = 90.0f + 70.0f * ratings.speed;
  handling.acceleration = 3.0f + 7.0f * ratings.acceleration;
  handling.wheelFriction = 0.7f + 0.8f * ratings.grip;
  handling.airControl = 3.0f + 6.0f * ratings.handling;
  handling.suspensionFrequency = 1.8f + 1.0f * ratings.handling;
  return handling;
}

GameObject* VehicleBuilder::Build(const Ratings& ratings, int index, GameObject* parent) {
  GameObject* vehicle = engine_.CreateObject("Vehicle" + std::to_string(index), parent);
  // Switched off before it is filled, so the vehicle is assembled while inactive and waits for its
  // user to activate it.
  vehicle->SetActive(false);
  Fill(*vehicle, ratings);
  return vehicle;
}

void VehicleBuilder::Fill(GameObject& object, const Ratings& ratings) {
  const Handling handling = Handling::FromRatings(ratings);
  GameObject* vehicle = &object;
  auto* chassis = vehicle->AddComponent<Rigidbody>();
  chassis->SetMass(kChassisMass);
  auto* shell = vehicle->AddComponent<BoxCollider>(Vector2{kChassisLength, kChassisHeight});
  shell->SetFriction(kChassisFriction);
  shell->SetCollisionFilter(0x0001, 0xFFFF, kVehicleGroup);

  auto* controller = vehicle->AddComponent<VehicleController>();
  controller->frontWheel =
      Wheel(vehicle, "FrontWheel", kAxleOffsetX, handling.wheelFriction)->GetComponent<Rigidbody>();
  controller->rearWheel = Wheel(vehicle, "RearWheel", -kAxleOffsetX, handling.wheelFriction)->GetComponent<Rigidbody>();
  // The motors push the wheels along with the chassis: 900 + 2 * 40 = 980 kg. Torque is force
  // times wheel radius, so an acceleration of 6.5 m/s² needs 6.5 * 980 * 0.6 * 0.5 = 1911 Nm at
  // each wheel.
  const float totalMass = kChassisMass + 2.0f * kWheelMass;
  controller->maxSpeed = handling.maxSpeed;
  // Both wheels drive; each gives half the push.
  controller->engineTorque = handling.acceleration * totalMass * kWheelRadius * 0.5f;
  // Braking is the same for every vehicle, whatever its ratings: 12 * 980 * 0.6 * 0.5 = 3528 Nm
  // per wheel.
  controller->brakeTorque = kBrakeDeceleration * totalMass * kWheelRadius * 0.5f;
  controller->airControl = handling.airControl;
  controller->suspensionFrequency = handling.suspensionFrequency;

  auto* nitroSound = vehicle->AddComponent<AudioSource>();
  nitroSound->SetClip(AudioClip::Make("nitro", kNitroSoundLength));
  nitroSound->loop = true;
  nitroSound->playOnAwake = false;

  GameObject* flame = engine_.CreateObject("AfterBurner", vehicle);
  // At the tail, half a chassis length behind the centre: x = -2.
  flame->transform().SetLocalPosition({-kChassisLength * 0.5f, -0.2f, 0.0f});
  flame->AddComponent<ParticleEffect>()->loop = true;
  flame->SetActive(false);

  auto* nos = vehicle->AddComponent<NosHolder>();
  nos->AfterBurner = flame;
  vehicle->AddComponent<Autopilot>()->SetEnabled(false);

  // The two camera marks the finish glide heads for, beside and ahead of the vehicle.
  engine_.CreateObject(kCameraMark1, vehicle)->transform().SetLocalPosition({-6.0f, 2.5f, -9.0f});
  engine_.CreateObject(kCameraMark2, vehicle)->transform().SetLocalPosition({7.0f, 1.5f, -7.0f});
  Model(vehicle);
}

// Model takes these ids by position, the first for the roll and the second for the wobble, so keep
// the order and both entries.
std::vector<std::string> VehicleBuilder::JumpAnimationIds() { return {"jump_roll", "jump_wobble"}; }

void VehicleBuilder::Model(GameObject* vehicle) {
  auto* tween = engine_.CreateObject(kModel, vehicle)->AddComponent<Tween>();
  const std::vector<std::string> jumps = JumpAnimationIds();
  Tween::Animation roll;
  roll.id = jumps[0];
  roll.kind = Tween::Kind::Rotate;
  // A relative full turn ends at the angle it began from, so repeated rolls do not leave the model
  // tilted.
  roll.to = {360.0f, 0.0f, 0.0f};
  roll.relative = true;
  roll.duration = 0.9;
  roll.ease = TweenEase::InOutQuad;
  tween->Add(roll);
  Tween::Animation wobble;
  wobble.id = jumps[1];
  wobble.kind = Tween::Kind::PunchRotation;
  wobble.to = {0.0f, 0.0f, 12.0f};
  wobble.duration = 0.8;
  wobble.vibrato = 6;
  tween->Add(wobble);
  Tween::Animation grow;
  grow.id = kFinishAnimation;
  grow.kind = Tween::Kind::PunchScale;
  grow.to = {0.2f, 0.2f, 0.2f};
  grow.duration = 1.2;
  grow.vibrato = 4;
  tween->Add(grow);
}

// Fill looks up the Rigidbody on the returned object, so the body has to stay there and not move
// to a child.
GameObject* VehicleBuilder::Wheel(GameObject* vehicle, const std::string& name, float x, float friction) {
  GameObject* wheel = engine_.CreateObject(name, vehicle);
  wheel->transform().SetLocalPosition({x, kAxleOffsetY, 0.0f});
  wheel->AddComponent<Rigidbody>()->SetMass(kWheelMass);
  auto* tyre = wheel->AddComponent<CircleCollider>(kWheelRadius);
  tyre->SetFriction(friction);
  // The wheel's top reaches -0.7 + 0.6 = -0.1 m, inside the chassis box, so without the shared
  // group the two would collide all the time.
  tyre->SetCollisionFilter(0x0001, 0xFFFF, kVehicleGroup);
  return wheel;
}

}  // namespace stunt
