#include "frontend/window_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stunt {
namespace {

bool ParseNumber(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(*out);
}

bool ParsePixel(const std::string& text, int* out) {
  double value = 0.0;
  if (!ParseNumber(text, &value) || value < 0.0 || value > 8192.0 || value != std::floor(value)) return false;
  *out = static_cast<int>(value);
  return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  int w = 0;
  int h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace

const char* WindowOptions::Usage() {
  return "usage: stunt_window [--script FILE] [--save DIR] [--config FILE] [--remote FILE] [--events FILE]\n"
         "                    [--network online|offline|flaky] [--ads fill|nofill|flaky]\n"
         "                    [--consent required|notrequired|error|denied|silent] [--seed N] [--dev-build]\n"
         "                    [--size WxH] [--screenshot-at SECONDS FILE]... [--frames N] [--exit-after SECONDS]\n"
         "                    [--exit-at GAME_SECONDS]"
         "                    [--draw-log FILE] [--frame-stats] [--unpaced] [--focus-cycle-at SECONDS] [--quiet]\n"
         "                    [--click-at SECONDS X Y]... [--hold-at SECONDS X Y HOLD_SECONDS]...\n";
}

std::optional<WindowOptions> WindowOptions::Parse(int argc, const char* const* argv, std::string* error) {
  WindowOptions o;
  // The window's own flags are taken out; the rest goes to the game's parser.
  std::vector<const char*> rest{argc > 0 ? argv[0] : "stunt_window"};
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const auto needs = [&](int count) {
      if (i + count < argc) return true;
      *error = flag + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
      return false;
    };
    // The flag's next value as seconds of game time (0 or more).
    const auto gameSeconds = [&](double* out) {
      if (ParseNumber(argv[++i], out) && *out >= 0.0) return true;
      *error = flag + " needs seconds of game time, not '" + std::string(argv[i]) + "'";
      return false;
    };
    if (flag == "--size") {
      if (!needs(1)) return std::nullopt;
      if (!ParseSize(argv[++i], &o.width, &o.height)) {
        *error = "--size needs WIDTHxHEIGHT (64..8192), not '" + std::string(argv[i]) + "'";
        return std::nullopt;
      }
    } else if (flag == "--screenshot-at") {
      if (!needs(2)) return std::nullopt;
      Screenshot shot;
      if (!gameSeconds(&shot.gameSeconds)) return std::nullopt;
      shot.path = argv[++i];
      o.screenshots.push_back(shot);
    } else if (flag == "--frames") {
      if (!needs(1)) return std::nullopt;
      double frames = 0.0;
      if (!ParseNumber(argv[++i], &frames) || frames < 1.0 || frames != std::floor(frames)) {
        *error = "--frames needs a whole number above 0, not '" + std::string(argv[i]) + "'";
        return std::nullopt;
      }
      o.frames = static_cast<long long>(frames);
    } else if (flag == "--exit-after") {
      if (!needs(1)) return std::nullopt;
      if (!ParseNumber(argv[++i], &o.exitAfter) || o.exitAfter < 0.0) {
        *error = "--exit-after needs seconds (0 or more), not '" + std::string(argv[i]) + "'";
        return std::nullopt;
      }
    } else if (flag == "--exit-at") {
      if (!needs(1)) return std::nullopt;
      if (!gameSeconds(&o.exitAt)) return std::nullopt;
    } else if (flag == "--focus-cycle-at") {
      if (!needs(1)) return std::nullopt;
      if (!gameSeconds(&o.focusCycleAt)) return std::nullopt;
    } else if (flag == "--click-at") {
      if (!needs(3)) return std::nullopt;
      Click click;
      if (!gameSeconds(&click.gameSeconds)) return std::nullopt;
      if (!ParsePixel(argv[i + 1], &click.x) || !ParsePixel(argv[i + 2], &click.y)) {
        *error = "--click-at needs window pixels X Y, not '" + std::string(argv[i + 1]) + " " + argv[i + 2] + "'";
        return std::nullopt;
      }
      i += 2;
      o.clicks.push_back(click);
    } else if (flag == "--hold-at") {
      if (!needs(4)) return std::nullopt;
      Click down;
      if (!gameSeconds(&down.gameSeconds)) return std::nullopt;
      if (!ParsePixel(argv[i + 1], &down.x) || !ParsePixel(argv[i + 2], &down.y)) {
        *error = "--hold-at needs window pixels X Y, not '" + std::string(argv[i + 1]) + " " + argv[i + 2] + "'";
        return std::nullopt;
      }
      i += 2;
      Click up = down;
      if (!gameSeconds(&up.gameSeconds)) return std::nullopt;
      down.action = Click::Action::Down;
      up.action = Click::Action::Up;
      up.gameSeconds += down.gameSeconds;
      o.clicks.push_back(down);
      o.clicks.push_back(up);
    } else if (flag == "--draw-log") {
      if (!needs(1)) return std::nullopt;
      o.drawLogPath = argv[++i];
    } else if (flag == "--frame-stats") {
      o.frameStats = true;
    } else if (flag == "--unpaced") {
      o.unpaced = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const auto game = ProgramOptions::Parse(static_cast<int>(rest.size()), rest.data(), error);
  if (!game) return std::nullopt;
  o.game = *game;
  std::stable_sort(o.screenshots.begin(), o.screenshots.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.gameSeconds < b.gameSeconds; });
  std::stable_sort(o.clicks.begin(), o.clicks.end(),
                   [](const Click& a, const Click& b) { return a.gameSeconds < b.gameSeconds; });
  return o;
}

}  // namespace stunt
