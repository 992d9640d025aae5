#pragma once

namespace stunt {

// When a caller loads its ads: the ad layer's shared vocabulary. The layer
// itself takes and stores none of these; callers decide.
enum class LoadingTypes { Custom = 0, Awake = 1, Enable = 2, Instant = 3 };

}  // namespace stunt
