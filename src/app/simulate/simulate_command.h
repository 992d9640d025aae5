#pragma once

#include "app/simulate/simulate_options.h"

namespace stunt {

// `stunt_game simulate`: runs the sessions, prints the summary, writes
// sessions.csv (or A-sessions.csv and B-sessions.csv) and report.html in the
// output folder. Exit code 0; 1 when a worker failed and sessions are
// missing; 2 for a player model or output folder that cannot be used.
int RunSimulateCommand(const SimulateOptions& options);

}  // namespace stunt
