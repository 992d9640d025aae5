#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace stunt {

// The game's configuration file (config/game.json): ad units, remote-config
// defaults, vehicles, prices, URLs, timings. Scene builders read it; the program
// chooses the file. Without a Load the built-in path of the source tree is used.
class GameConfig {
 public:
  // False (with *error set) when the file is missing or not valid JSON; the
  // previous configuration stays in force.
  static bool Load(const std::string& path, std::string* error);
  static const nlohmann::json& Data();
  static const std::string& Path();
  static std::string DefaultPath();

  // Readers that fall back to `fallback` when a piece is absent or of another type.
  // `pointer` is a JSON pointer such as "/loading/start_up_loading_time".
  static double Number(const std::string& pointer, double fallback);
  static std::string String(const std::string& pointer, const std::string& fallback);
  static bool Bool(const std::string& pointer, bool fallback);
  static const nlohmann::json& Node(const std::string& pointer);
};

}  // namespace stunt
