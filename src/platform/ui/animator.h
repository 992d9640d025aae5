#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"

namespace stunt {

// A state machine driven by name. Here it keeps what it was told (state played,
// triggers, parameters) so that the front-end can show it and tests can check it.
class Animator : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  // Enters the state from its start; a second Play of the same state starts it again.
  void Play(const std::string& stateName);
  const std::string& CurrentState() const { return currentState_; }
  int PlayCount() const { return playCount_; }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Every trigger set, oldest first.
  const std::vector<std::string>& TriggerHistory() const { return triggerHistory_; }

  // Unknown parameters read as false / 0.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  float speed = 1.0f;

 private:
  bool CheckName(const std::string& name, const char* operation) const;

  std::string currentState_;
  int playCount_ = 0;
  std::vector<std::string> triggerHistory_;
  std::unordered_map<std::string, bool> triggers_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, int> ints_;
};

}  // namespace stunt
