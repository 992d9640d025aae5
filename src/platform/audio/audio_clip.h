#pragma once

#include <memory>
#include <string>

namespace stunt {

// Sound data as the game sees it: a name and a length. Shared read-only between
// the sources and playlists that hold it; clips compare by identity.
struct AudioClip {
  std::string name;
  double length = 0.0;  // seconds

  static std::shared_ptr<const AudioClip> Make(std::string name, double length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
  }
};

}  // namespace stunt
