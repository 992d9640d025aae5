#include "scenes/game_config.h"

#include <fstream>
#include <sstream>

#include "platform/engine/log.h"

#ifndef STUNT_DEFAULT_CONFIG
#define STUNT_DEFAULT_CONFIG "config/game.json"
#endif

namespace stunt {
namespace {

struct ConfigState {
  nlohmann::json data;
  std::string path;
  bool loaded = false;
};

ConfigState& State() {
  static ConfigState state;
  return state;
}

void EnsureLoaded() {
  ConfigState& state = State();
  if (state.loaded) return;
  std::string error;
  if (!GameConfig::Load(GameConfig::DefaultPath(), &error)) {
    Log::Error("Game configuration: " + error);
    state.loaded = true;  // report once; readers use their fallbacks
  }
}

const nlohmann::json& NullNode() {
  static const nlohmann::json null;
  return null;
}

}  // namespace

std::string GameConfig::DefaultPath() { return STUNT_DEFAULT_CONFIG; }

bool GameConfig::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open '" + path + "'";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    if (error) *error = "'" + path + "' is not a JSON object";
    return false;
  }
  ConfigState& state = State();
  state.data = std::move(parsed);
  state.path = path;
  state.loaded = true;
  return true;
}

const nlohmann::json& GameConfig::Data() {
  EnsureLoaded();
  return State().data;
}

const std::string& GameConfig::Path() {
  EnsureLoaded();
  return State().path;
}

const nlohmann::json& GameConfig::Node(const std::string& pointer) {
  const nlohmann::json& data = Data();
  try {
    const nlohmann::json::json_pointer ptr(pointer);
    if (!data.contains(ptr)) return NullNode();
    return data.at(ptr);
  } catch (const nlohmann::json::exception&) {
    return NullNode();
  }
}

double GameConfig::Number(const std::string& pointer, double fallback) {
  const nlohmann::json& node = Node(pointer);
  return node.is_number() ? node.get<double>() : fallback;
}

std::string GameConfig::String(const std::string& pointer, const std::string& fallback) {
  const nlohmann::json& node = Node(pointer);
  return node.is_string() ? node.get<std::string>() : fallback;
}

bool GameConfig::Bool(const std::string& pointer, bool fallback) {
  const nlohmann::json& node = Node(pointer);
  return node.is_boolean() ? node.get<bool>() : fallback;
}

}  // namespace stunt
