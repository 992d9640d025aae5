#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace stunt {

// The game's configuration file (config/game.json): ad units, remote-config
// defaults, vehicles, prices, URLs, timings. Scene builders read it; the program
// chooses the file. Without a Load, DefaultPath's: game.json in the data folder
// next to the executable (see ProgramFiles).
class GameConfig {
 public:
  // False (with *error set) when the file is missing, not valid JSON (the
  // error says "file:line:column") or holds a value the game cannot use (the
  // error names it by JSON pointer, with what is expected); nothing of a
  // refused file is applied and the previous configuration stays in force.
  static bool Load(const std::string& path, std::string* error);
  // The checks of Load on a parsed document: every field the game reads, where
  // present, has its type and range. "" when all is well, else the first fault.
  static std::string Check(const nlohmann::json& data);
  // Parses JSON text; on a syntax error *error is "<origin>:<line>:<column>: <what>".
  static bool ParseJson(const std::string& text, const std::string& origin, nlohmann::json* out, std::string* error);
  static const nlohmann::json& Data();
  static const std::string& Path();
  static std::string DefaultPath();
  // Loads DefaultPath's file now when nothing is loaded yet, as a program does
  // at start-up rather than in its first scene; a file that does not load is
  // left for the first reader to report, as without this call.
  static void LoadDefaultAhead();

  // Readers that fall back to `fallback` when a piece is absent or of another type.
  // `pointer` is a JSON pointer such as "/loading/start_up_loading_time".
  static double Number(const std::string& pointer, double fallback);
  static std::string String(const std::string& pointer, const std::string& fallback);
  static bool Bool(const std::string& pointer, bool fallback);
  static const nlohmann::json& Node(const std::string& pointer);
};

}  // namespace stunt
