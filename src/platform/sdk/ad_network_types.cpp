/*
 * Gives ad formats and ad errors a readable text form.
 */
#include "platform/sdk/ad_network_types.h"

namespace stunt {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::RewardedInterstitial:
      return "RewardedInterstitial";
    case AdFormat::AppOpen:
      return "AppOpen";
    case AdFormat::Native:
      return "Native";
  }
  // Catches values outside the enumerators; without a default label, compilers can warn when a new
  // format has no case.
  return "Unknown";
}

std::string AdError::Text() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

}  // namespace stunt
