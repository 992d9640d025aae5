#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stunt {

// What one simulated session showed, earned and paid. Times are seconds of
// the session's played time (the clock's real time since the launch).
struct SessionRecord {
  struct Impression {
    double time = 0.0;
    std::string format;     // interstitial, rewarded, rewarded_interstitial, app_open
    std::string placement;  // what asked for it (see AdObserver)
  };

  int index = 0;          // over the whole run, from 0
  int player = 0;         // the seed's sequence of launches
  int sessionNumber = 1;  // the launch on that player's save, from 1
  uint64_t seed = 0;
  double seconds = 0.0;
  int levelsTried = 0;
  int levelsWon = 0;
  int levelsFailed = 0;
  std::map<std::string, int> impressionsByFormat;  // banners count their loads
  std::map<std::string, int> impressionsByPlacement;
  int rewardedViews = 0;
  int rewardsPaid = 0;
  std::map<std::string, int> coinsBySource;
  int noFills = 0;
  int showFailures = 0;
  double revenue = 0.0;                   // from the eCPM table
  double firstAdSeconds = -1.0;           // the first full-screen ad; -1: none
  double shortestInterstitialGap = -1.0;  // between two interstitials opening; -1: fewer than two
  int intervalBreaches = 0;               // placement interstitials asked for inside the interval
  int adsWhileSwitchedOff = 0;            // interstitials or videos shown with "AllAds" off
  int offersTaken = 0;
  int appSwitches = 0;
  std::vector<Impression> impressions;  // full-screen ads in the order they opened

  int Impressions(const std::string& format) const;
  int FullScreenImpressions() const;
  double InterstitialsPerMinute() const;
  int Coins() const;

  std::string ToJsonLine() const;
  static std::optional<SessionRecord> FromJsonLine(const std::string& line);
};

}  // namespace stunt
