// The game configuration file (config/game.json) as any JSON text: the reader
// and its checks, the consumers that take sections of it without a scene
// around them — the remote-config default table through the manager's
// start-up on the simulated service, vehicle ratings, track profiles and the
// ad services (ad unit lists, start-up settings and loads) — and then every
// scene of the game built from the accepted configuration and run a frame.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/default_value_table.h"
#include "analytics/firebase_manager.h"
#include "fuzz_support.h"
#include "game/track_plan.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_catalog.h"
#include "platform/sdk/remote_config_value.h"
#include "platform/sdk/sim_service_sdk.h"
#include "scenes/consent_scenes.h"
#include "scenes/game_config.h"
#include "scenes/game_scenes.h"
#include "scenes/track_builder.h"
#include "scenes/vehicle_builder.h"

namespace stunt::fuzz {
namespace {

using Json = nlohmann::json;

// Every section the game reads by pointer.
constexpr const char* kNumbers[] = {"/ad_manager/load_requests_delay",   "/ads/minimum_ram_mb",
                                    "/ads/no_rewarded_duration",         "/ads_facade/ad_loading_wait",
                                    "/ads_facade/unique_click_window",   "/connectivity/network_check_delay",
                                    "/loading/splash_hand_over_seconds", "/loading/start_up_loading_time",
                                    "/reward_panels/gift_box_seconds"};
constexpr const char* kTexts[] = {"/attribution/app_key",
                                  "/connectivity/primary_probe_url",
                                  "/connectivity/secondary_probe_url",
                                  "/loading/start_up_scene",
                                  "/menu_links/rate_us",
                                  "/urls/privacy_policy"};
constexpr const char* kFlags[] = {"/ads/use_cmp_scene", "/loading/wait_for_ad_loading"};
// Building every level of a big file would make each input slow; a few per mode find the same faults.
constexpr size_t kTracksPerMode = 3;
constexpr size_t kVehicles = 12;

void CheckReaders() {
  for (const char* pointer : kNumbers) {
    const Json& node = GameConfig::Node(pointer);
    const double read = GameConfig::Number(pointer, -7.5);
    Require(node.is_number() ? read == node.get<double>() : read == -7.5, "a number or its fallback");
  }
  for (const char* pointer : kTexts) {
    const Json& node = GameConfig::Node(pointer);
    const std::string read = GameConfig::String(pointer, "fallback");
    Require(node.is_string() ? read == node.get<std::string>() : read == "fallback", "a text or its fallback");
  }
  for (const char* pointer : kFlags) {
    const Json& node = GameConfig::Node(pointer);
    Require(GameConfig::Bool(pointer, true) == (node.is_boolean() ? node.get<bool>() : true), "a flag or fallback");
  }
}

// The defaults as the service holds them after start-up: each first key of a
// readable type is registered, and reads back as it was written.
void CheckDefaults(Engine& engine) {
  std::vector<DefaultValue> defaults;
  const Json& table = GameConfig::Node("/remote_config_defaults");
  LogCapture log;
  Require(ParseDefaultValues(table, defaults) == table.is_array(), "only an array is a default table");
  if (table.is_array()) {
    Require(defaults.size() + log.Lines().size() == table.size(), "each entry is read or skipped with a warning");
  }
  auto* manager = engine.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  manager->_defaultValues = defaults;
  engine.Frame();
  SimServiceSdk::Default().Drain();
  Require(manager->dataLoaded, "the manager starts up whatever its defaults");

  std::vector<std::string> seen;
  for (const DefaultValue& entry : defaults) {
    if (std::find(seen.begin(), seen.end(), entry.Key) != seen.end()) continue;
    seen.push_back(entry.Key);
    using Type = DefaultValue::ValueType;
    switch (entry.Type) {
      case Type::String:
        Require(manager->GetString(entry.Key) == entry.Value, "a text default reads back");
        break;
      case Type::Bool:
        if (const auto b = RemoteConfigValue::ParseBoolean(entry.Value)) {
          Require(manager->GetBool(entry.Key) == *b, "a bool default reads back");
        }
        break;
      case Type::Long:
        if (const auto l = RemoteConfigValue::ParseLong(entry.Value)) {
          Require(manager->GetLong(entry.Key) == *l, "a long default reads back");
        }
        break;
      case Type::Double:
        if (const auto d = RemoteConfigValue::ParseDouble(entry.Value)) {
          Require(manager->GetDouble(entry.Key) == *d, "a double default reads back");
        }
        break;
    }
  }
}

void CheckVehicles() {
  const Json& list = GameConfig::Node("/vehicles");
  if (!list.is_array()) return;
  for (size_t i = 0; i < list.size() && i < kVehicles; ++i) {
    const VehicleBuilder::Ratings ratings = VehicleBuilder::Ratings::FromConfig(list[i], static_cast<int>(i));
    for (const float rating : {ratings.speed, ratings.handling, ratings.acceleration, ratings.grip}) {
      Require(rating >= 0.0f && rating <= 1.0f, "a rating is within 0..1");
    }
  }
}

void CheckTracks(Engine& engine) {
  for (int mode = 0; mode < 2; ++mode) {
    const Json& list = GameConfig::Node("/tracks/mode" + std::to_string(mode));
    if (!list.is_array()) continue;
    TrackBuilder builder(engine, mode);
    for (size_t i = 0; i < list.size() && i < kTracksPerMode; ++i) {
      GameObject* level = builder.Build(static_cast<int>(i) + 1, list[i], nullptr);
      Require(level != nullptr, "a profile always gives a level");
      const TrackPlan* plan = level->GetComponent<TrackPlan>();
      Require(plan != nullptr && std::isfinite(plan->length), "a level has a finite length");
      for (const auto& piece : plan->surfaces) {
        for (const Vector2& point : piece) Require(std::isfinite(point.x) && std::isfinite(point.y), "finite road");
      }
    }
  }
}

// Every scene the game has, built from the accepted configuration on an engine
// of its own, as the scene chain would load it, and run for a frame.
void CheckScenes() {
  Engine engine;
  SilenceConsole();
  RegisterGameScenes(engine.catalog());
  for (const std::string& name : engine.catalog().Names()) {
    engine.LoadScene(name);
    engine.Frame(1.0 / 60.0);
  }
  SimServiceSdk::Default().Drain();
}

void Check(std::string_view text) {
  Engine engine;
  SilenceConsole();
  const std::string path = (ScratchFolder() / "game.json").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const Json before = GameConfig::Data();
  std::string error;
  if (!GameConfig::Load(path, &error)) {
    Require(!error.empty(), "a refused file says why");
    Require(error.rfind(path, 0) == 0, "the error names the file");
    Require(GameConfig::Data() == before, "a refused file leaves the configuration in force");
    return;
  }
  Require(GameConfig::Data().is_object(), "a configuration is an object");
  CheckReaders();
  CheckDefaults(engine);
  CheckVehicles();
  CheckTracks(engine);
  {
    Engine::BuildScope build(engine);
    BuildAdServices(engine);
  }
  SimServiceSdk::Default().Drain();
  CheckScenes();
}

}  // namespace
}  // namespace stunt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stunt::fuzz::Check(stunt::fuzz::Bytes(data, size));
  return 0;
}
