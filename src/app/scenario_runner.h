#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/scenario_script.h"

namespace stunt {

class Component;
class GameHost;
class GameObject;
class Transcript;

// Plays a scenario script against the running game, a frame at a time at 60
// frames per second of game-clock real time.
class ScenarioRunner {
 public:
  struct Result {
    bool passed = true;
    int line = 0;
    std::string source;
    std::string reason;
  };

  ScenarioRunner(GameHost& host, Transcript& transcript) : host_(host), transcript_(transcript) {}

  Result Run(const ScenarioScript& script);
  // Ctrl-C: the run stops at the next frame and reports itself interrupted.
  void SetInterruptFlag(const volatile std::sig_atomic_t* flag) { interrupt_ = flag; }

  // Whether a condition holds now.
  bool Holds(const ScenarioCondition& condition, std::string* why);

 private:
  bool Execute(const ScenarioCommand& command, std::string* reason);
  void RunFrames(int frames);
  bool Steer(bool toFinish, std::string* reason);
  bool Press(const std::string& path, bool mustRefuse, std::string* reason);
  // The object at "Root/Child/Object" (a leading '/' is allowed); null with *why
  // naming where the path stopped and the names that were there.
  GameObject* FindObject(const std::string& path, std::string* why);
  // The live component of a class; null with *why naming the nearest live classes.
  Component* FindClass(const std::string& className, std::string* why);
  bool ValueHolds(const ScenarioCondition& c, std::string* why);

  GameHost& host_;
  Transcript& transcript_;
  bool Interrupted() const { return interrupt_ && *interrupt_; }

  // What FindClass last answered per class name, kept while the engine's
  // components and activations stay as they were: a script waits on the same
  // few classes every frame, and a search walks every component.
  struct FoundClass {
    int boot = 0;
    uint64_t activationChanges = 0;
    uint64_t componentChanges = 0;
    Component* component = nullptr;
    std::string why;  // when none was found
  };
  std::unordered_map<std::string, FoundClass> foundClasses_;

  const volatile std::sig_atomic_t* interrupt_ = nullptr;
  size_t eventMark_ = 0;
  size_t logMark_ = 0;
};

}  // namespace stunt
