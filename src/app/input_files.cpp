/*
 * Checks the files a run will read or write and reports the first fault as text that starts with
 * the path. Reading goes in layers: CheckRemoteFile calls ReadJsonObject, which calls
 * CheckInputFile, and each passes the error up unchanged. Misspelt keys are only warned about,
 * with a suggestion found by edit distance.
 */
#include "app/input_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scenes/game_config.h"

namespace stunt::input_files {

bool CheckInputFile(const std::string& path, std::string* error) {
  std::error_code ec;
  // Tested first because opening a folder for reading can succeed on POSIX systems. A missing path
  // is no folder, so it falls through to the open below.
  if (std::filesystem::is_directory(path, ec)) {
    *error = path + ": is a folder, not a file";
    return false;
  }
  if (!std::ifstream(path, std::ios::binary)) {
    *error = path + ": cannot open the file";
    return false;
  }
  return true;
}

bool ReadJsonObject(const std::string& path, nlohmann::json* out, std::string* error) {
  if (!CheckInputFile(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!GameConfig::ParseJson(text.str(), path, out, error)) return false;
  if (!out->is_object()) {
    *error = path + ": the file holds " + std::string(out->type_name()) + ", not a JSON object";
    return false;
  }
  return true;
}

// Up to a third of the key's length may differ, but at least 2 edits are allowed. For "Spede" the
// bound starts at 3, so "Speed" at distance 2 is accepted. On a tie the earlier candidate stays.
std::string NearestKey(const std::string& key, const std::vector<std::string>& known) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::string best;
  size_t bestDistance = std::max<size_t>(2, key.size() / 3) + 1;  // farther than this is no suggestion
  for (const std::string& candidate : known) {
    // Levenshtein distance, letters compared without case.
    std::vector<size_t> row(candidate.size() + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= key.size(); ++i) {
      size_t diagonal = row[0];
      row[0] = i;
      for (size_t j = 1; j <= candidate.size(); ++j) {
        // One row serves the whole table: the old value is saved before it is overwritten, as it
        // is the diagonal of the next column.
        const size_t up = row[j];
        const size_t cost = lower(key[i - 1]) == lower(candidate[j - 1]) ? 0 : 1;
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
        diagonal = up;
      }
    }
    if (row.back() < bestDistance) {
      bestDistance = row.back();
      best = candidate;
    }
  }
  return best;
}

std::vector<std::string> UnknownKeys(const nlohmann::json& object, const std::vector<std::string>& known,
                                     const std::string& origin) {
  std::vector<std::string> warnings;
  if (!object.is_object()) return warnings;
  for (const auto& item : object.items()) {
    // This match is exact while NearestKey ignores case, so a key wrong only in case is reported
    // and its right spelling suggested.
    if (std::find(known.begin(), known.end(), item.key()) != known.end()) continue;
    const std::string nearest = NearestKey(item.key(), known);
    warnings.push_back(origin + ": unknown key \"" + item.key() + "\"" +
                       (nearest.empty() ? std::string(", ignored") : ", ignored (did you mean \"" + nearest + "\"?)"));
  }
  return warnings;
}

// Reads the configuration in force, so a --config file must be loaded first, as main does. Entries
// without a string "Key" are skipped.
std::vector<std::string> RemoteKeys() {
  std::vector<std::string> keys;
  const nlohmann::json& defaults = GameConfig::Node("/remote_config_defaults");
  if (!defaults.is_array()) return keys;
  for (const nlohmann::json& entry : defaults) {
    if (entry.is_object() && entry.contains("Key") && entry["Key"].is_string()) keys.push_back(entry["Key"]);
  }
  return keys;
}

bool CheckRemoteFile(const std::string& path, const std::string& program, std::string* error, bool warn) {
  nlohmann::json values;
  if (!ReadJsonObject(path, &values, error)) return false;
  // Without warnings the file must still parse as an object; only the key comparison is left out.
  if (!warn) return true;
  for (const std::string& warning : UnknownKeys(values, RemoteKeys(), path)) {
    std::fprintf(stderr, "%s: warning: %s\n", program.c_str(), warning.c_str());
  }
  return true;
}

bool CheckOutputFile(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    *error = path + ": is a folder, not a file";
    return false;
  }
  // A bare "events.log" has no parent and is checked against "."; "out/events.log" against "out".
  // Nothing is created here.
  const fs::path parent = fs::path(path).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  if (!fs::is_directory(folder, ec)) {
    *error = path + ": the folder '" + folder + "' does not exist";
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    *error = path + ": cannot write in the folder '" + folder + "'";
    return false;
  }
  return true;
}

}  // namespace stunt::input_files
