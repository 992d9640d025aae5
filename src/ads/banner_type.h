#pragma once

namespace stunt {

// The size kind of a banner unit's view: the SDK's standard banner, its
// anchored adaptive banner for the current orientation at full screen width,
// or its medium rectangle.
enum class BannerType { Normal = 0, Adaptive = 1, Rectangle = 2 };

}  // namespace stunt
