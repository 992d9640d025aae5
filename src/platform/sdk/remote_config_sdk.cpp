/*
 * Names fetch states as text.
 */
#include "platform/sdk/remote_config_sdk.h"

namespace stunt {

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      return "Pending";
  }
  // A value outside the enumerators reads as Pending, the state a new RemoteFetchInfo starts with.
  return "Pending";
}

}  // namespace stunt
