#pragma once

namespace stunt {

// The built-in first session, as a scenario script.
const char* BuiltInWalkthrough();

}  // namespace stunt
