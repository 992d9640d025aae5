#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stunt {

// A condition of a scenario script.
struct ScenarioCondition {
  enum class Kind { Scene, Pref, Event, NoEvent, Shown, Hidden, Log, NoLog, Value, Active, Inactive, Not };
  Kind kind = Kind::Scene;
  // Scene name, pref key, event name, log text, Class (Shown/Hidden/Value) or
  // object path (Active/Inactive, and Value when `path` is set).
  std::string text;
  std::string field;                     // Shown/Hidden/Value: the bound field ("name" or "name[i]")
  std::string op;                        // Pref/Value: == != < <= > >=
  std::string value;                     // Pref/Value: the value as written
  bool quoted = false;                   // Value: the value was written in quotes (a text)
  bool path = false;                     // Value: `text` is an object path, `field` a member of one of its components
  std::vector<ScenarioCondition> inner;  // Not: the condition that must not hold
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
    Mark,
    PressRefused,
    Consent,
    Probe,
    Memory,
    AdsLatency,
    Calendar,
    ProbeLatency
  };
  Kind kind = Kind::Wait;
  int line = 0;
  std::string source;                          // the line as written
  double seconds = 0.0;                        // Wait; Until's limit; AdsLatency; ProbeLatency
  int megabytes = 0;                           // Memory
  long long span = 0;                          // Calendar: seconds the device's date moves on
  std::optional<ScenarioCondition> condition;  // Until, Expect
  std::string className;                       // Call
  std::string operation;                       // Call
  std::optional<int> argument;                 // Call
  std::optional<std::string> textArgument;     // Call with a quoted argument
  // Network: online|offline; Ads/AdsLatency: format; SetPref: key; Press/PressRefused: path;
  // Consent: required|notrequired|error|denied|silent; Probe: ok|fail
  std::string target;
  std::string mode;   // Ads: fill|nofill|failshow|closeearly; SetPref: int|float|string
  std::string value;  // SetPref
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
