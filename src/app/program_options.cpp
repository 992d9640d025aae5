#include "app/program_options.h"

#include <cstdlib>
#include <initializer_list>

namespace stunt {
namespace {

bool OneOf(const std::string& v, std::initializer_list<const char*> options) {
  for (const char* o : options) {
    if (v == o) return true;
  }
  return false;
}

}  // namespace

const char* ProgramOptions::Usage() {
  return "usage: stunt_game [--script FILE] [--save DIR] [--config FILE] [--remote FILE] [--events FILE]\n"
         "                  [--network online|offline|flaky] [--ads fill|nofill|flaky]\n"
         "                  [--consent required|notrequired|error|denied|silent] [--seed N] [--dev-build]\n"
         "                  [--sdk-latency phone|zero] [--quiet] [--realtime] [--profile] [--read-only-save]\n";
}

bool ProgramOptions::ParseWholeNumber(const std::string& flag, const std::string& text, uint64_t min, uint64_t max,
                                      uint64_t* out, std::string* error) {
  uint64_t value = 0;
  bool ok = !text.empty() && text.size() <= 20;
  for (const char c : text) {
    if (!ok) break;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (c < '0' || c > '9' || value > (UINT64_MAX - digit) / 10) {
      ok = false;
      break;
    }
    value = value * 10 + digit;
  }
  if (ok && value >= min && value <= max) {
    *out = value;
    return true;
  }
  *error = flag + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
           text + "'";
  return false;
}

std::string ProgramOptions::DefaultSaveFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/stunt_game";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/stunt_game";
  return "stunt_game_save";
}

std::optional<ProgramOptions> ProgramOptions::Parse(int argc, const char* const* argv, std::string* error) {
  ProgramOptions o;
  o.saveFolder = DefaultSaveFolder();
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = flag + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const auto choice = [&](std::string* out, std::initializer_list<const char*> options) {
      if (!value(out)) return false;
      if (OneOf(*out, options)) return true;
      *error = flag + ": unknown value '" + *out + "'";
      return false;
    };
    bool ok = true;
    if (flag == "--save") {
      ok = value(&o.saveFolder);
      o.saveGiven = true;
    } else if (flag == "--config") {
      ok = value(&o.configPath);
    } else if (flag == "--remote") {
      ok = value(&o.remotePath);
    } else if (flag == "--script") {
      ok = value(&o.scriptPath);
    } else if (flag == "--events") {
      ok = value(&o.eventsPath);
    } else if (flag == "--network") {
      ok = choice(&o.network, {"online", "offline", "flaky"});
    } else if (flag == "--ads") {
      ok = choice(&o.ads, {"fill", "nofill", "flaky"});
    } else if (flag == "--consent") {
      ok = choice(&o.consent, {"required", "notrequired", "error", "denied", "silent"});
    } else if (flag == "--sdk-latency") {
      ok = choice(&o.sdkLatency, {"phone", "zero"});
    } else if (flag == "--seed") {
      std::string text;
      ok = value(&text) && ParseWholeNumber(flag, text, 0, UINT64_MAX, &o.seed, error);
    } else if (flag == "--dev-build") {
      o.devBuild = true;
    } else if (flag == "--quiet") {
      o.quiet = true;
    } else if (flag == "--realtime") {
      o.realtime = true;
    } else if (flag == "--profile") {
      o.profile = true;
    } else if (flag == "--read-only-save") {
      o.readOnlySave = true;
    } else {
      *error = "unknown flag '" + flag + "'";
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  return o;
}

}  // namespace stunt
