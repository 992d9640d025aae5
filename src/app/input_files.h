#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stunt {

// Files named on the command line, checked before anything runs, so a typo
// stops the program with the place of the fault instead of a run that quietly
// ignores the file.
namespace input_files {

// A file the program will read: false with *error "<path>: is a folder, not
// a file" or "<path>: cannot open the file".
bool CheckInputFile(const std::string& path, std::string* error);

// Reads `path` as one JSON object. False with *error "<path>: <why>" when it is
// missing or a folder, "<path>:<line>:<column>: <what>" when it does not parse,
// or when the document is not an object.
bool ReadJsonObject(const std::string& path, nlohmann::json* out, std::string* error);

// The known key nearest to `key` by edit distance ("" when none is close).
std::string NearestKey(const std::string& key, const std::vector<std::string>& known);

// One warning per key of `object` that is not in `known`, naming the nearest known one.
std::vector<std::string> UnknownKeys(const nlohmann::json& object, const std::vector<std::string>& known,
                                     const std::string& origin);

// The remote-config keys the game reads: the "Key"s of the configuration's remote_config_defaults.
std::vector<std::string> RemoteKeys();

// A remote values file (--remote): read as an object, every unknown key warned
// about on stderr under `program`'s name (unless not `warn`: an MPI rank other
// than the first). False with *error when it cannot be used.
bool CheckRemoteFile(const std::string& path, const std::string& program, std::string* error, bool warn = true);

// A file the program will write (--events, a screenshot, the draw log),
// checked before the run: false with *error "<path>: <why>" when it is a
// folder or its folder is missing or cannot be written in.
bool CheckOutputFile(const std::string& path, std::string* error);

}  // namespace input_files
}  // namespace stunt
