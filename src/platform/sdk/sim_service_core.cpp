/*
 * Answers each dependency check through the worker with the status last set, and counts the
 * checks, both under one mutex.
 */
#include "platform/sdk/sim_service_core.h"

namespace stunt {

void SimServiceCore::CheckAndFixDependenciesAsync(DependencyCallback done) {
  DependencyStatus status;
  {
    std::lock_guard lock(mutex_);
    ++checks_;
    status = status_;
  }
  if (!done) return;
  // The status was copied at the time of the call, so a later SetDependencyStatus() does not
  // change this answer.
  worker_.Post([done = std::move(done), status] { done(status); });
}

void SimServiceCore::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

DependencyStatus SimServiceCore::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

int SimServiceCore::DependencyChecks() const {
  std::lock_guard lock(mutex_);
  return checks_;
}

void SimServiceCore::Reset() {
  std::lock_guard lock(mutex_);
  status_ = DependencyStatus::Available;
  checks_ = 0;
}

}  // namespace stunt
