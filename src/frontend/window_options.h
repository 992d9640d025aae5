#pragma once

#include <string>
#include <vector>

#include "app/program_options.h"

namespace stunt {

// What the stunt_window command line asks for: the game's own flags (as
// stunt_game reads them) plus the window's.
struct WindowOptions {
  struct Screenshot {
    double gameSeconds = 0.0;
    std::string path;
  };
  // A left click at a window pixel, sent as the display would send it: a
  // press and release together, or (for a hold) each on its own.
  struct Click {
    enum class Action { Click, Down, Up };
    double gameSeconds = 0.0;
    int x = 0;
    int y = 0;
    Action action = Action::Click;
  };

  ProgramOptions game;
  int width = 1280;  // --size WxH
  int height = 720;
  std::vector<Screenshot> screenshots;  // --screenshot-at SECONDS FILE, in the order given
  long long frames = -1;                // --frames N: stop after N frames (-1: no limit)
  double exitAfter = -1.0;     // --exit-after SECONDS of wall-clock time from the window's opening (-1: no limit)
  double exitAt = -1.0;        // --exit-at SECONDS of game time (-1: no limit)
  std::string drawLogPath;     // --draw-log FILE: the widgets drawn, per screenshot and at exit
  bool frameStats = false;     // --frame-stats: frame time summary on stderr at exit
  bool unpaced = false;        // --unpaced: frames as fast as they come, not 60 a second
  double focusCycleAt = -1.0;  // --focus-cycle-at SECONDS: the window loses focus then, and
                               // regains it some frames later (-1: never)
  std::vector<Click> clicks;   // --click-at SECONDS X Y and --hold-at SECONDS X Y HOLD_SECONDS,
                               // in time order

  // Declares the game's flags and the window's on `command`, parsed into this object.
  void AddFlags(command_line::Command& command);
  // After parsing: the screenshots and clicks put in time order; what the
  // flags given together do not allow (a click outside the window), "" when none.
  std::string Finish();
};

}  // namespace stunt
