#pragma once

namespace stunt {

class GameObject;

// Puts the six ad format wrappers on the ad manager's object, configured from
// the "ad_units" section of config/game.json: each format's test identifier
// and units (banner units with their type and position, native ads with
// their option sets and templates).
class AdFormatBuilder {
 public:
  static void AddWrappers(GameObject& adManagerObject);
};

}  // namespace stunt
