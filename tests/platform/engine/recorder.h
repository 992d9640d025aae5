/*
 * Appends a "label.Hook" string to a journal for every engine hook a component receives, so that
 * several instances sharing one vector record the order in which hooks ran across them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace stunt::testing {

// A component that writes every hook it receives into a shared journal.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    ++updates;
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  // A null journal is allowed: nothing is written, though updates still counts.
  void Note(const std::string& what) {
    if (journal_) journal_->push_back(label_ + "." + what);
  }

  int updates = 0;

 private:
  // Not owned; the vector must outlive every hook that can still reach this component.
  std::vector<std::string>* journal_;
  std::string label_;
};

}  // namespace stunt::testing
