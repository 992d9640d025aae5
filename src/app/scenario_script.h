#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stunt {

// A condition of a scenario script.
struct ScenarioCondition {
  enum class Kind { Scene, Pref, Event, NoEvent, Shown, Hidden, Log };
  Kind kind = Kind::Scene;
  std::string text;       // scene name, pref key, event name, log text, or Class
  std::string field;      // for Shown/Hidden: the bound field
  std::string op;         // for Pref: == != < <= > >=
  std::string value;      // for Pref: the value as written
  std::string Describe() const;
};

// One line of a scenario script.
struct ScenarioCommand {
  enum class Kind {
    Wait,
    Until,
    Call,
    Press,
    Drive,
    Crash,
    Network,
    Ads,
    Background,
    Foreground,
    Restart,
    Kill,
    SetPref,
    Expect,
    Mark
  };
  Kind kind = Kind::Wait;
  int line = 0;
  std::string source;  // the line as written
  double seconds = 0.0;               // Wait; Until's limit
  std::optional<ScenarioCondition> condition;  // Until, Expect
  std::string className;              // Call
  std::string operation;              // Call
  std::optional<int> argument;        // Call
  std::string target;                 // Network: online|offline; Ads: format; SetPref: key; Press: path
  std::string mode;                   // Ads: fill|nofill|failshow|closeearly; SetPref: int|float|string
  std::string value;                  // SetPref
};

// Scenario scripts: one command per line, `#` starts a comment. Parse errors
// name the line and what was expected.
class ScenarioScript {
 public:
  struct ParseError {
    int line = 0;
    std::string message;
  };

  static std::optional<ScenarioScript> Parse(const std::string& text, ParseError* error);
  static std::optional<ScenarioScript> Load(const std::string& path, ParseError* error);

  const std::vector<ScenarioCommand>& Commands() const { return commands_; }

  static constexpr double kDefaultUntilSeconds = 60.0;
  // Waits and limits are at most a day of game time: the runner counts them in
  // int frames, where far longer times wrapped round and ran no frame at all.
  static constexpr double kMaxSeconds = 86400.0;

 private:
  std::vector<ScenarioCommand> commands_;
};

}  // namespace stunt
