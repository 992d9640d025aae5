#include "app/walkthrough.h"

namespace stunt {

const char* BuiltInWalkthrough() {
  return R"(# A first session: privacy accepted, the splash, on to the menu.
until scene "Loading Splash" within 5
until shown GameLoader.PrivacyPolicyPanel within 2
call GameLoader.AcceptPrivacy
until scene "Splash" within 30
wait 10
)";
}

}  // namespace stunt
