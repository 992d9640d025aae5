/*
 * Lays the values of a JSON text over the simulated player's built-in defaults. A reader object
 * takes the keys one by one, checks type and range, and notes under which object each key was
 * asked for. It keeps reading past a bad value, so the verdict comes at the end: one fault refuses
 * the whole model, and otherwise the noted keys tell which keys of the file nothing reads. Faults
 * and notes are placed by the reader's current object, so it has to be moved into each nested
 * section and back out again.
 */
#include "app/simulate/player_model.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/input_files.h"
#include "platform/engine/log.h"
#include "scenes/game_config.h"

namespace stunt {
namespace {

using nlohmann::json;

// Reads the values of one file; the first bad value is remembered, by its
// JSON pointer, and the file is then refused.
class ModelReader {
 public:
  explicit ModelReader(std::string origin) : origin_(std::move(origin)) {}

  // The pointer of the object the next keys are read in ("" for the root).
  void Within(std::string pointer) const { base_ = std::move(pointer); }
  const std::string& FirstFault() const { return fault_; }
  void Refuse(const char* key, const std::string& expected) const { Bad(key, expected); }
  // A key read in the current object, whether or not the file has it.
  void Known(const char* key) const { known_[base_].push_back(key); }

  // One warning per key of `root` (or of an object within it that is read)
  // that nothing reads, with the nearest key read there.
  std::vector<std::string> UnknownKeys(const json& root) const {
    std::vector<std::string> warnings;
    for (const auto& [pointer, keys] : known_) {
      // The pointers are built from literal keys in this code, none of which holds a slash or a
      // tilde, so they parse without escaping.
      const json::json_pointer at(pointer);
      if (!root.contains(at)) continue;
      for (std::string& w :
           input_files::UnknownKeys(root.at(at), keys, pointer.empty() ? origin_ : origin_ + ": " + pointer)) {
        warnings.push_back(std::move(w));
      }
    }
    return warnings;
  }

  // An absent key is no fault and leaves *out at its default. Both bounds are inclusive, and a
  // refused value is not written.
  void Number(const json& node, const char* key, double* out, double min, double max) const {
    Known(key);
    if (!node.is_object() || !node.contains(key)) return;
    const json& value = node.at(key);
    if (!value.is_number() || value.get<double>() < min || value.get<double>() > max) {
      Bad(key, "a number from " + Text(min) + " to " + Text(max));
      return;
    }
    *out = value.get<double>();
  }

  void Chance(const json& node, const char* key, double* out) const { Number(node, key, out, 0.0, 1.0); }

  void Whole(const json& node, const char* key, int* out, int min, int max) const {
    Known(key);
    // Seeded with the current setting: when Number refuses the value for its range, the cast at
    // the end writes back what *out already held.
    double value = *out;
    if (!node.is_object() || !node.contains(key)) return;
    // The type is judged as parsed, so 4 passes while 4.0, which parses as a float, is refused.
    if (!node.at(key).is_number_integer()) {
      Bad(key, "a whole number");
      return;
    }
    Number(node, key, &value, min, max);
    *out = static_cast<int>(value);
  }

  void Span(const json& node, const char* key, PlayerModel::Range* out, double min, double max) const {
    Known(key);
    if (!node.is_object() || !node.contains(key)) return;
    const json& value = node.at(key);
    // Starts from the default, so a lone bound is judged against the other's default: {"min": 15}
    // for session_minutes, 8 to 12 by default, makes 15 to 12 and is refused.
    PlayerModel::Range range = *out;
    if (value.is_number()) {
      range.min = range.max = value.get<double>();
    } else if (value.is_object()) {
      // Moving into the range's own object makes a fault read /session_minutes/min, and lets
      // UnknownKeys look there for keys other than min and max.
      const std::string outer = base_;
      base_ = outer + "/" + key;
      Number(value, "min", &range.min, min, max);
      Number(value, "max", &range.max, min, max);
      base_ = outer;
    } else {
      Bad(key, "a number or {\"min\": …, \"max\": …}");
      return;
    }
    if (range.min < min || range.max > max || range.min > range.max) {
      Bad(key, "a range within " + Text(min) + " to " + Text(max) + " with min <= max");
      return;
    }
    *out = range;
  }

  void AdFormat(const json& node, const char* key, PlayerModel::Format* out) const {
    Known(key);
    if (!node.is_object() || !node.contains(key)) return;
    const json& format = node.at(key);
    if (!format.is_object()) {
      Bad(key, "an object");
      return;
    }
    // The place has to be put back after the fields, or the next format would be noted and
    // reported as if it lay inside this one.
    const std::string outer = base_;
    base_ = outer + "/" + key;
    Chance(format, "fill_rate", &out->fillRate);
    Number(format, "ecpm", &out->ecpm, 0.0, 10000.0);
    Number(format, "watch_seconds", &out->watchSeconds, 0.0, 600.0);
    base_ = outer;
  }

 private:
  // Stream output keeps the messages short: 600.0 prints as 600, where std::to_string would give
  // 600.000000.
  static std::string Text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  void Bad(const char* key, const std::string& expected) const {
    if (fault_.empty()) fault_ = origin_ + ": " + base_ + "/" + key + ": " + expected + " expected";
  }
  std::string origin_;
  // The reading methods are const, so the current place, the first fault and the noted keys, which
  // they update, have to be mutable.
  mutable std::string base_;
  mutable std::string fault_;
  mutable std::map<std::string, std::vector<std::string>> known_;  // by the object's JSON pointer
};

}  // namespace

// The model is looked for in the folder of the game config, so a change of that default path moves
// this one too.
std::string PlayerModel::DefaultPath() {
  return (std::filesystem::path(GameConfig::DefaultPath()).parent_path() / "player_model.json").string();
}

// The caller must pass a valid `error`, since failures write through it unchecked; `warnings` may
// be null and is left untouched when the file is refused.
std::optional<PlayerModel> PlayerModel::Load(const std::string& path, std::string* error,
                                             std::vector<std::string>* warnings) {
  // Opening a folder as a stream succeeds on some platforms and then yields no text, so it is
  // ruled out first. With the error code the test does not throw; a missing path just goes on to
  // fail at the open.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *error = path + ": is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the file";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return FromJsonText(text.str(), path, error, warnings);
}

std::optional<PlayerModel> PlayerModel::FromJsonText(const std::string& text, const std::string& origin,
                                                     std::string* error, std::vector<std::string>* warnings) {
  json root;
  if (!GameConfig::ParseJson(text, origin, &root, error)) return std::nullopt;
  if (!root.is_object()) {
    *error = origin + ": the file holds " + std::string(root.type_name()) + ", not a JSON object";
    return std::nullopt;
  }
  PlayerModel m;
  const ModelReader r(origin);
  r.Whole(root, "sessions_per_player", &m.sessionsPerPlayer, 1, 1000);
  r.Span(root, "session_minutes", &m.sessionMinutes, 0.1, 600.0);
  r.Span(root, "levels_per_session", &m.levelsPerSession, 0.0, 1000.0);
  r.Span(root, "level_seconds", &m.levelSeconds, 1.0, 3600.0);
  r.Chance(root, "win_chance", &m.winChance);
  r.Chance(root, "retry_after_fail", &m.retryAfterFail);
  r.Number(root, "reaction_seconds", &m.reactionSeconds, 0.0, 3.5);
  r.Chance(root, "pause_per_level", &m.pausePerLevel);
  r.Chance(root, "settings_per_menu_visit", &m.settingsPerMenuVisit);
  r.Chance(root, "back_per_menu_visit", &m.backPerMenuVisit);
  r.Chance(root, "impossible_mode", &m.impossibleMode);
  r.Chance(root, "night", &m.night);
  r.Chance(root, "browse_vehicles", &m.browseVehicles);
  // The sections are not read as values, so they are noted by hand, or they would be reported as
  // unknown. Their type is also checked here because the reading methods skip a node that is not
  // an object without a fault.
  for (const char* section : {"take", "ad_formats"}) {
    r.Known(section);
    if (root.contains(section) && !root.at(section).is_object()) r.Refuse(section, "an object");
  }
  if (root.contains("take")) {
    const json& take = root.at("take");
    r.Within("/take");
    r.Chance(take, "doubling", &m.take.doubling);
    r.Chance(take, "multiplier", &m.take.multiplier);
    r.Chance(take, "vehicle_offer", &m.take.vehicleOffer);
    r.Chance(take, "revive", &m.take.revive);
    r.Chance(take, "skip", &m.take.skip);
    r.Chance(take, "coin_video", &m.take.coinVideo);
    r.Chance(take, "spin", &m.take.spin);
    r.Chance(take, "vehicle_buy", &m.take.vehicleBuy);
    r.Chance(take, "vehicle_unlock", &m.take.vehicleUnlock);
    r.Chance(take, "vehicle_trial", &m.take.vehicleTrial);
    r.Within("");
  }
  r.Chance(root, "close_video_early", &m.closeVideoEarly);
  r.Chance(root, "offline_share", &m.offlineShare);
  r.Number(root, "app_switches_per_session", &m.appSwitchesPerSession, 0.0, 100.0);
  r.Span(root, "away_seconds", &m.awaySeconds, 0.0, 3600.0);
  if (root.contains("ad_formats")) {
    const json& formats = root.at("ad_formats");
    r.Within("/ad_formats");
    r.AdFormat(formats, "interstitial", &m.interstitial);
    r.AdFormat(formats, "rewarded", &m.rewarded);
    r.AdFormat(formats, "app_open", &m.appOpen);
    r.AdFormat(formats, "banner", &m.banner);
    r.Within("");
  }
  // A model with a bad value is refused whole rather than run half-applied.
  if (!r.FirstFault().empty()) {
    *error = r.FirstFault();
    return std::nullopt;
  }
  // Asked for only after the fault check: by now each noted pointer that the file contains is
  // known to name an object.
  if (warnings) *warnings = r.UnknownKeys(root);
  return m;
}

}  // namespace stunt
