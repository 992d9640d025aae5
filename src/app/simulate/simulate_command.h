#pragma once

#include "app/simulate/simulate_options.h"

namespace stunt {

// `stunt_game simulate`: runs the sessions, prints the summary (with the paired
// intervals when comparing), writes report.txt, sessions.csv and
// sessions.jsonl (A- and B- when comparing) and report.html in the output
// folder. With --shard I/N it plays one slice and leaves slice.json and the
// slice's JSON lines for `simulate merge`, which writes the report of the
// whole run; under mpirun each rank plays a slice and rank 0 writes it. Exit
// code 0; 1 when a worker failed and sessions are missing; 2 for a player
// model, output folder or slice that cannot be used; 130 after Ctrl-C and
// 143 after SIGTERM (the workers stopped, the scratch folder removed, no
// report written).
int RunSimulateCommand(const SimulateOptions& options);

}  // namespace stunt
