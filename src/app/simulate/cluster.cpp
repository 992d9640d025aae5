/*
 * Joins the process to an MPI job and exchanges results between its ranks. Join looks at the
 * launcher's environment variables first, so a plain start stays rank 0 of 1 and makes no MPI
 * call. Gather and Max then return their argument at once when there is one rank; otherwise they
 * are collective, and every rank must call them in the same order. The object that holds joined_
 * ends MPI when destroyed, so it must outlive the last exchange.
 */
#include "app/simulate/cluster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef STUNT_HAVE_MPI
#include <mpi.h>
#endif

namespace stunt {
namespace {

// The job size a launcher announces, or 0 outside one.
int LauncherSize() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_SIZE", "PMI_SIZE"}) {
    if (const char* value = std::getenv(name)) return std::max(0, std::atoi(value));
  }
  // A rank without a size still proves a launcher. Returning 1 rather than 0 makes Join initialise
  // MPI, which then reports the real size.
  return std::getenv("PMIX_RANK") != nullptr ? 1 : 0;
}

#ifdef STUNT_HAVE_MPI
// MPI counts are ints: large parts go in pieces of at most this many bytes.
constexpr int64_t kPiece = int64_t{1} << 30;
#endif

}  // namespace

bool Cluster::Built() {
#ifdef STUNT_HAVE_MPI
  return true;
#else
  return false;
#endif
}

std::optional<Cluster> Cluster::Join(std::string* error) {
  Cluster cluster;
  const int announced = LauncherSize();
  if (announced == 0) return cluster;
#ifdef STUNT_HAVE_MPI
  if (MPI_Init(nullptr, nullptr) != MPI_SUCCESS) {
    *error = "cannot join the MPI job";
    return std::nullopt;
  }
  cluster.joined_ = true;
  MPI_Comm_rank(MPI_COMM_WORLD, &cluster.rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &cluster.size_);
  return cluster;
#else
  if (announced <= 1) return cluster;
  *error =
      "started by an MPI launcher, but this stunt_game was built without MPI: install openmpi-bin and "
      "libopenmpi-dev (scripts/setup.sh does) and build again, or run the slices with --shard I/N and join them "
      "with 'stunt_game simulate merge DIR...'";
  return std::nullopt;
#endif
}

// Takes over the duty to finalize. Join moves its local object into the returned optional; without
// clearing the flag, that local's destructor would shut MPI down at once.
Cluster::Cluster(Cluster&& other) noexcept : rank_(other.rank_), size_(other.size_), joined_(other.joined_) {
  other.joined_ = false;
}

Cluster::~Cluster() {
#ifdef STUNT_HAVE_MPI
  if (joined_) MPI_Finalize();
#endif
}

std::vector<std::string> Cluster::Gather(const std::string& part) const {
  if (!Distributed()) return {part};
#ifdef STUNT_HAVE_MPI
  long long mine = static_cast<long long>(part.size());
  std::vector<long long> sizes(static_cast<size_t>(size_), 0);
  // Rank 0 needs the lengths first, to size its buffers and to know how many pieces to expect.
  MPI_Gather(&mine, 1, MPI_LONG_LONG, sizes.data(), 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
  if (rank_ != 0) {
    // A part of 2.5 GiB goes as pieces of 1, 1 and 0.5 GiB. The receive loop below cuts it the
    // same way, so kPiece must agree on both sides; an empty part sends nothing and is not waited
    // for.
    for (int64_t at = 0; at < mine; at += kPiece) {
      const int n = static_cast<int>(std::min<int64_t>(kPiece, mine - at));
      MPI_Send(part.data() + at, n, MPI_CHAR, 0, 0, MPI_COMM_WORLD);
    }
    return {};
  }
  std::vector<std::string> parts(static_cast<size_t>(size_));
  parts[0] = part;
  for (int r = 1; r < size_; ++r) {
    std::string& text = parts[static_cast<size_t>(r)];
    text.resize(static_cast<size_t>(sizes[static_cast<size_t>(r)]));
    for (int64_t at = 0; at < static_cast<int64_t>(text.size()); at += kPiece) {
      const int n = static_cast<int>(std::min<int64_t>(kPiece, static_cast<int64_t>(text.size()) - at));
      MPI_Recv(text.data() + at, n, MPI_CHAR, r, 0, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    }
  }
  return parts;
#else
  return {part};
#endif
}

int Cluster::Max(int value) const {
  if (!Distributed()) return value;
#ifdef STUNT_HAVE_MPI
  int out = value;
  MPI_Allreduce(&value, &out, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  return out;
#else
  return value;
#endif
}

}  // namespace stunt
