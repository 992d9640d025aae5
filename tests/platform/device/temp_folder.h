#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/device/pref_ring.h"

namespace stunt {

// A fresh folder under the system temp directory, removed with everything in
// it, the frame logs of the saves it held included.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stunt-device-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    const std::string idSuffix = PrefRing::kIdSuffix;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      const std::string name = it->path().string();
      if (name.size() > idSuffix.size() && name.ends_with(idSuffix)) {
        PrefRing::RemoveLogOf(name.substr(0, name.size() - idSuffix.size()));
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

}  // namespace stunt
