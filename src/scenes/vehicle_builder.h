#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stunt {

class Engine;
class GameObject;

// Builds the drivable vehicles of the gameplay scenes from the "vehicles"
// entries of the configuration: a chassis on two sprung, motor-driven wheels,
// with the nitro sound, the boost, the autopilot, the camera marks of the
// finish glide and a body model with the jump and finish animations. Its
// handling follows the ratings the vehicle screen shows (each 0..1).
class VehicleBuilder {
 public:
  struct Ratings {
    std::string name;
    float speed = 0.5f;
    float handling = 0.5f;
    float acceleration = 0.5f;
    float grip = 0.5f;

    // Missing or out-of-range ratings fall back to 0.5 / are clamped, and a name
    // that is not a text falls back to "Vehicle <index>", each with an error line.
    static Ratings FromConfig(const nlohmann::json& entry, int index);
  };

  struct Handling {
    float maxSpeed = 0.0f;      // km/h
    float acceleration = 0.0f;  // m/s² the motors give on the flat
    float wheelFriction = 0.0f;
    float airControl = 0.0f;           // rad/s²
    float suspensionFrequency = 0.0f;  // Hz

    static Handling FromRatings(const Ratings& ratings);
  };

  // Shape of every vehicle, m and kg.
  static constexpr float kChassisLength = 4.0f;
  static constexpr float kChassisHeight = 1.0f;
  static constexpr float kChassisMass = 900.0f;
  static constexpr float kWheelRadius = 0.6f;
  static constexpr float kWheelMass = 40.0f;
  static constexpr float kAxleOffsetX = 1.45f;
  static constexpr float kAxleOffsetY = -0.7f;
  // Height of the chassis centre above the road when the car stands on it.
  static constexpr float kRideHeight = -kAxleOffsetY + kWheelRadius;

  // The marks the finish glide heads for, children of the vehicle.
  static constexpr const char* kCameraMark1 = "CamPos1";
  static constexpr const char* kCameraMark2 = "CamPos2";
  // The body model child; its animations leave the physics alone.
  static constexpr const char* kModel = "Model";
  // Ids of the body's jump animations (a ramp end picks one) and of its finish animation.
  static std::vector<std::string> JumpAnimationIds();
  static constexpr const char* kFinishAnimation = "scaling";

  explicit VehicleBuilder(Engine& engine) : engine_(engine) {}

  // An inactive vehicle object named "Vehicle<index>" under `parent`.
  GameObject* Build(const Ratings& ratings, int index, GameObject* parent = nullptr);
  // Fills an empty vehicle object: its body, wheels, sounds, boost, autopilot, marks and model.
  void Fill(GameObject& vehicle, const Ratings& ratings);

 private:
  GameObject* Wheel(GameObject* vehicle, const std::string& name, float x, float friction);
  void Model(GameObject* vehicle);

  Engine& engine_;
};

}  // namespace stunt
