#pragma once

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/engine/log.h"

// Small helpers shared by the fuzz targets.
namespace stunt::fuzz {

// A broken property stops the run like a crash, so libFuzzer keeps the input.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", property);
  std::abort();
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Millions of inputs must not print: console lines go nowhere, sinks still see them.
inline void SilenceConsole() {
  Log::SetConsoleWriter([](const LogLine&) {});
}

// A folder of this process's own under the temp folder, removed at exit. Never
// destroyed, so the exit handler can still read it.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path* const folder = [] {
    std::error_code error;
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path(error) /
                                           ("stunt-fuzz-" + std::to_string(getpid())));
    std::filesystem::create_directories(*path, error);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return path;
  }();
  return *folder;
}

inline void EmptyFolder(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
}

}  // namespace stunt::fuzz
