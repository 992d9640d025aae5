#pragma once

#include <filesystem>
#include <string>

namespace stunt {

// Where the running program's own data files are: found relative to its
// executable, so a build folder or an install prefix can be moved as a whole.
class ProgramFiles {
 public:
  // The folder holding the running executable ("" when the system cannot say).
  static std::filesystem::path ExecutableFolder();
  // The first existing `name` among the data folders next to the executable:
  // <exe>/config (a build folder), <exe>/../config (a test program one level
  // below it) and <exe>/<STUNT_DATA_FROM_BIN> (an install prefix, by default
  // ../share/stunt_game). When none has it, the first candidate, so an error
  // names a path the user can act on.
  static std::string DataFile(const std::string& name);
};

}  // namespace stunt
