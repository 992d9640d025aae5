#pragma once

#include <memory>
#include <string>

namespace stunt {

// Video data as the game sees it. Shared read-only; clips compare by identity.
struct VideoClip {
  std::string name;
  double length = 0.0;     // seconds
  double frameRate = 0.0;  // frames per second; 0 when not known

  static std::shared_ptr<const VideoClip> Make(std::string name, double length, double frameRate = 0.0) {
    return std::make_shared<const VideoClip>(VideoClip{std::move(name), length, frameRate});
  }
};

}  // namespace stunt
