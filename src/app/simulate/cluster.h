#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stunt {

// The ranks of an MPI job when the program was started by `mpirun` (Open
// MPI); a single process otherwise. Without MPI at build time a program
// started by a launcher says so and how to get it, and runs nothing.
class Cluster {
 public:
  // Joins the job when a launcher started this process. Returns nullopt,
  // with *error, when it was started by one but cannot take part.
  static std::optional<Cluster> Join(std::string* error);
  ~Cluster();
  Cluster(Cluster&& other) noexcept;
  Cluster(const Cluster&) = delete;
  Cluster& operator=(const Cluster&) = delete;
  Cluster& operator=(Cluster&&) = delete;

  int rank() const { return rank_; }
  int size() const { return size_; }
  bool Distributed() const { return size_ > 1; }

  // Every rank calls it with its part; rank 0 gets all parts in rank order,
  // the others an empty list.
  std::vector<std::string> Gather(const std::string& part) const;
  // The largest of the ranks' values, on every rank.
  int Max(int value) const;

  static bool Built();

 private:
  Cluster() = default;
  int rank_ = 0;
  int size_ = 1;
  bool joined_ = false;
};

}  // namespace stunt
