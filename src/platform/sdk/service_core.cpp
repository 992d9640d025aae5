/*
 * Maps the two SDK status enums to fixed strings named after their enumerators. The text has
 * static lifetime, so callers may keep the pointer and never free it.
 */
#include "platform/sdk/service_core.h"

namespace stunt {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; it still yields a
  // usable string.
  return "UnavailableOther";
}

const char* ServiceTaskStatusName(ServiceTaskStatus status) {
  switch (status) {
    case ServiceTaskStatus::Completed:
      return "Completed";
    case ServiceTaskStatus::Faulted:
      return "Faulted";
    case ServiceTaskStatus::Canceled:
      return "Canceled";
  }
  // An unknown value is reported as a failure, never as a success.
  return "Faulted";
}

}  // namespace stunt
