#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "analytics/default_value.h"

namespace stunt {

// Reads the remote-configuration default table of the game configuration: an
// array of {"Key", "Value", "Type"} with Type one of "String", "Bool", "Long",
// "Double". Entries are appended in table order; an entry that is not such an
// object, or names another type, is skipped with a warning. Whether a value
// parses as its type is checked where the defaults are registered. False (with
// an error line) when the table is not an array.
bool ParseDefaultValues(const nlohmann::json& table, std::vector<DefaultValue>& out);

}  // namespace stunt
