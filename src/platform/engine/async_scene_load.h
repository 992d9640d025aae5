#pragma once

#include <string>

namespace stunt {

// A background scene load. Progress climbs to 0.9 and holds there while
// activation is held back; once released, the scene replaces the current one at
// the start of the next frame and the load is done (progress 1).
class AsyncSceneLoad {
 public:
  explicit AsyncSceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  const std::string& SceneName() const { return sceneName_; }
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

 private:
  friend class Engine;
  std::string sceneName_;
  float progress_ = 0.0f;
  bool allowActivation_ = true;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace stunt
