/*
 * Declares the window program's flags and checks their values as the parser hands them over.
 * AddFlags registers the game's flags first, then the window's, with callbacks that write straight
 * into the WindowOptions object. The small readers return an empty string on success and a ready
 * error message otherwise, and that text is the only failure signal. Finish belongs after parsing:
 * it sorts the timed lists and makes the one check that needs two flags together, a click's pixel
 * against the window's size.
 */
#include "frontend/window_options.h"

#include <algorithm>
#include <cstdint>

#include "app/command_line.h"

namespace stunt {
namespace {

// Game time and wall-clock flags: seconds from 0 to a day.
constexpr double kMaxSeconds = 86400.0;
// These limits also stand as text in ReadSize's error message and in the help for --size, so a
// change here has to be made there too.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

// Splits at the first 'x', so "1280x720" gives 1280 and 720. Both outputs stay untouched unless
// both sides pass, which keeps the default size whole after an error.
std::string ReadSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find('x');
  uint64_t w = 0;
  uint64_t h = 0;
  if (x == std::string::npos || !command_line::ReadWholeNumber(text.substr(0, x), kMinSide, kMaxSide, &w) ||
      !command_line::ReadWholeNumber(text.substr(x + 1), kMinSide, kMaxSide, &h)) {
    return command_line::RangeError("--size", "WIDTHxHEIGHT", "64x64", "8192x8192", text);
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return "";
}

// The upper limit in the message is kMaxSeconds written out by hand. The flag's name is passed in
// because several flags share this reader.
std::string ReadSeconds(const std::string& flag, const std::string& text, double* out) {
  if (command_line::ReadNumber(text, 0.0, kMaxSeconds, out)) return "";
  return command_line::RangeError(flag, "seconds of game time", "0", "86400", text);
}

// A window pixel's coordinates (checked against the window's size once every flag is read).
std::string ReadPixel(const std::string& flag, const std::string& xText, const std::string& yText, int* x, int* y) {
  // The size may still change through a later --size, so the limit here is the largest window's
  // last pixel, 8191. Finish applies the real size.
  uint64_t px = 0;
  uint64_t py = 0;
  if (!command_line::ReadWholeNumber(xText, 0, kMaxSide - 1, &px) ||
      !command_line::ReadWholeNumber(yText, 0, kMaxSide - 1, &py)) {
    return command_line::RangeError(flag, "window pixels X Y", "0", std::to_string(kMaxSide - 1), xText + " " + yText);
  }
  *x = static_cast<int>(px);
  *y = static_cast<int>(py);
  return "";
}

}  // namespace

// The callbacks capture this object's address, so it has to stay alive and in place until the
// command has finished parsing.
void WindowOptions::AddFlags(command_line::Command& command) {
  command.SetGroup("Game flags (as stunt_game takes them)");
  game.AddFlags(command, true);
  command.SetGroup("Window flags");
  command.Custom(
      "--size", "WxH", [this](const std::string& text) { return ReadSize(text, &width, &height); },
      "the window's size in pixels, each side from 64 to 8192 (default 1280x720)");
  command.Repeated(
      "--screenshot-at", {"SECONDS", "FILE"},
      [this](const std::vector<std::string>& values) {
        // Built in a local and stored only once the time has been read, so a bad time leaves no
        // half-filled entry in the list.
        Screenshot shot;
        shot.path = values[1];
        if (std::string error = ReadSeconds("--screenshot-at", values[0], &shot.gameSeconds); !error.empty()) {
          return error;
        }
        screenshots.push_back(shot);
        // An explicit std::string, because the lambda's two returns must have the same type for it
        // to be deduced.
        return std::string();
      },
      "save the window as a PNG at that game time (repeatable)");
  command.WholeNumber(
      "--frames", "N", 1, 1000000000, [this](uint64_t value) { frames = static_cast<long long>(value); },
      "stop after N frames");
  command.Number("--exit-after", "SECONDS", "seconds", 0.0, kMaxSeconds, &exitAfter,
                 "stop after that many seconds of wall-clock time from the window's opening");
  command.Custom(
      "--exit-at", "SECONDS", [this](const std::string& text) { return ReadSeconds("--exit-at", text, &exitAt); },
      "stop at that game time");
  command.Text("--draw-log", "FILE", &drawLogPath, "write the widgets drawn (per screenshot and at exit) to FILE");
  command.Switch("--frame-stats", &frameStats, "print the frame times and the game logic's share on stderr at exit");
  command.Switch("--unpaced", &unpaced, "frames as fast as they come, not 60 a second");
  command.Custom(
      "--focus-cycle-at", "SECONDS",
      [this](const std::string& text) { return ReadSeconds("--focus-cycle-at", text, &focusCycleAt); },
      "the window loses focus at that game time and regains it some frames later (for tests)");
  command.Repeated(
      "--click-at", {"SECONDS", "X", "Y"},
      [this](const std::vector<std::string>& values) {
        Click click;
        std::string error = ReadSeconds("--click-at", values[0], &click.gameSeconds);
        if (error.empty()) error = ReadPixel("--click-at", values[1], values[2], &click.x, &click.y);
        if (error.empty()) clicks.push_back(click);
        return error;
      },
      "a left click at a window pixel at that game time (repeatable)");
  command.Repeated(
      "--hold-at", {"SECONDS", "X", "Y", "HOLD_SECONDS"},
      [this](const std::vector<std::string>& values) {
        Click down;
        std::string error = ReadSeconds("--hold-at", values[0], &down.gameSeconds);
        if (error.empty()) error = ReadPixel("--hold-at", values[1], values[2], &down.x, &down.y);
        // The release copies the press for its pixel. Its gameSeconds first receives the hold's
        // length and becomes a moment below: "5 100 200 2" presses at 5 and releases at 7.
        Click up = down;
        if (error.empty()) error = ReadSeconds("--hold-at", values[3], &up.gameSeconds);
        if (!error.empty()) return error;
        down.action = Click::Action::Down;
        up.action = Click::Action::Up;
        up.gameSeconds += down.gameSeconds;
        clicks.push_back(down);
        clicks.push_back(up);
        return std::string();
      },
      "the left button held down at a window pixel from that game time for HOLD_SECONDS (repeatable)");
}

std::string WindowOptions::Finish() {
  // A stable sort keeps entries with equal times in the order they were added. A hold of 0 seconds
  // depends on this: its press must stay ahead of its release.
  std::stable_sort(screenshots.begin(), screenshots.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.gameSeconds < b.gameSeconds; });
  std::stable_sort(clicks.begin(), clicks.end(),
                   [](const Click& a, const Click& b) { return a.gameSeconds < b.gameSeconds; });
  for (const Click& click : clicks) {
    // Pixels count from 0, so a window 1280 wide ends at x 1279. Negative values were already
    // refused by ReadPixel.
    if (click.x >= width || click.y >= height) {
      // The action tells which flag made the entry, since both share one list. The message is for
      // the earliest bad entry in game time, not the first one typed.
      return std::string(click.action == Click::Action::Click ? "--click-at" : "--hold-at") +
             " needs a pixel inside the " + std::to_string(width) + "x" + std::to_string(height) + " window, not '" +
             std::to_string(click.x) + " " + std::to_string(click.y) + "'";
    }
  }
  return "";
}

}  // namespace stunt
