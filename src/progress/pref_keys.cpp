/*
 * Builds per-vehicle keys by appending the index: Vehicle(3) gives "Vehicle3".
 */
#include "progress/pref_keys.h"

namespace stunt::PrefKeys {

std::string Vehicle(int index) { return VehiclePrefix + std::to_string(index); }

std::string VideoForCar(int index) { return VideoForCarPrefix + std::to_string(index); }

}  // namespace stunt::PrefKeys
