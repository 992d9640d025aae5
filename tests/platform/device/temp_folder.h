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
    PrefRing::RemoveLogsUnder(path_);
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
