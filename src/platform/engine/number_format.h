#pragma once

#include <string>

namespace stunt {

// The text a number shows on screen: whole values without a fraction ("45"),
// others with up to seven significant digits ("0.5"). C locale, always.
std::string FormatNumber(double value);

// At least `digits` digits, rounded half away from zero ("07" for 7.4 with 2).
std::string FormatPadded(double value, int digits);

}  // namespace stunt
