#include "app/simulate/simulate_options.h"

#include <cstdlib>

#include "app/program_options.h"

namespace stunt {

const char* SimulateOptions::Usage() {
  return "usage: stunt_game simulate --sessions N --remote FILE [--player FILE] [--seed S] [--out DIR] [--workers K]\n"
         "                           [--shard I/N] [--quiet] [--trace]\n"
         "       stunt_game simulate --compare A.json B.json --sessions N [--player FILE] [--seed S] [--out DIR] "
         "[--workers K]\n"
         "                           [--shard I/N] [--quiet]\n"
         "       stunt_game simulate merge DIR... [--out DIR] [--quiet]\n"
         "       mpirun -n K stunt_game simulate ...   (one slice per rank, rank 0 writes the report)\n";
}

std::optional<SimulateOptions> SimulateOptions::Parse(int argc, const char* const* argv, std::string* error) {
  SimulateOptions o;
  bool sessionsGiven = false;
  const bool merging = argc > 2 && std::string(argv[2]) == "merge";
  for (int i = merging ? 3 : 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--trace") {
      o.trace = true;
      continue;
    }
    if (flag == "--quiet") {
      o.quiet = true;
      continue;
    }
    if (merging && flag != "--out") {
      if (flag.rfind("--", 0) == 0) {
        *error = "simulate merge takes folders, --out DIR and --quiet, not " + flag;
        return std::nullopt;
      }
      o.mergeDirs.push_back(flag);
      continue;
    }
    const int values = flag == "--compare" ? 2 : 1;
    if (i + values >= argc) {
      *error = flag + (values == 2 ? " needs two files" : " needs a value");
      return std::nullopt;
    }
    const std::string value = argv[++i];
    char* end = nullptr;
    if (flag == "--sessions") {
      const long n = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 10000000) *error = "--sessions needs a whole number from 1 to 10000000";
      o.sessions = static_cast<int>(n);
      sessionsGiven = true;
    } else if (flag == "--remote") {
      o.remotePath = value;
    } else if (flag == "--player") {
      o.playerPath = value;
    } else if (flag == "--seed") {
      ProgramOptions::ParseWholeNumber(flag, value, 0, UINT64_MAX, &o.seed, error);
    } else if (flag == "--out") {
      o.outDir = value;
    } else if (flag == "--workers") {
      const long n = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 1024) *error = "--workers needs a whole number from 1 to 1024";
      o.workers = static_cast<int>(n);
    } else if (flag == "--shard") {
      const size_t slash = value.find('/');
      const long index = std::strtol(value.c_str(), &end, 10);
      const bool indexOk = slash != std::string::npos && slash > 0 && end == value.c_str() + slash;
      const long count = indexOk ? std::strtol(value.c_str() + slash + 1, &end, 10) : 0;
      if (!indexOk || *end != '\0' || slash + 1 == value.size() || count < 1 || count > 100000 || index < 0 ||
          index >= count) {
        *error = "--shard needs I/N with 0 <= I < N (N up to 100000)";
      }
      o.shard = static_cast<int>(index);
      o.shards = static_cast<int>(count);
    } else if (flag == "--compare") {
      o.compareA = value;
      o.compareB = argv[++i];
    } else {
      *error = "unknown flag " + flag;
    }
    if (!error->empty()) return std::nullopt;
  }
  if (merging) {
    if (o.mergeDirs.empty()) *error = "simulate merge needs the slices' folders";
  } else if (!sessionsGiven) {
    *error = "--sessions is needed";
  } else if (!o.Comparing() && o.remotePath.empty()) {
    *error = "--remote FILE or --compare A.json B.json is needed";
  } else if (o.Comparing() && !o.remotePath.empty()) {
    *error = "--remote and --compare do not go together";
  } else if (o.trace && o.Sharded()) {
    *error = "--trace and --shard do not go together";
  }
  if (!error->empty()) return std::nullopt;
  return o;
}

}  // namespace stunt
