/*
 * Resolves the /proc/self/exe link to find the running executable and searches folders relative to
 * it, so the working directory matters only when that link cannot be read.
 */
#include "platform/device/program_files.h"

#include <system_error>
#include <vector>

#ifndef STUNT_DATA_FROM_BIN
#define STUNT_DATA_FROM_BIN "../share/stunt_game"
#endif

namespace stunt {

std::filesystem::path ProgramFiles::ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

std::string ProgramFiles::DataFile(const std::string& name) {
  const std::filesystem::path folder = ExecutableFolder();
  if (folder.empty()) return (std::filesystem::path("config") / name).string();
  // With the executable in /opt/game/bin, the default third candidate normalizes to
  // /opt/game/share/stunt_game/ followed by the name.
  const std::vector<std::filesystem::path> candidates{folder / "config" / name, folder / ".." / "config" / name,
                                                      folder / STUNT_DATA_FROM_BIN / name};
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
  }
  return candidates.front().lexically_normal().string();
}

}  // namespace stunt
