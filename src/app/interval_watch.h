#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stunt {

// Follows the interval rule from the analytics events of a run: an
// interstitial asked for by a placement (not one standing in for a missing
// video) comes no sooner than "Interstitial_time" seconds of game time after
// the last interstitial or app-open ad closed.
class IntervalWatch {
 public:
  // A breach is a request this much earlier than the interval allows.
  static constexpr double kSlack = 0.05;

  // A new engine: nothing has closed yet.
  void Reset();
  // The events one frame logged, in order. Returns how long after the last
  // close a placement asked for an interstitial inside the interval (the
  // frame's first such request), else nullopt.
  std::optional<double> OnFrameEvents(const std::vector<std::string>& names, double gameTime);
  void OnAppOpenClosed(double gameTime) { lastClose_ = gameTime; }
  // Whether the interstitial last asked for stands in for a video.
  bool StandInShowing() const { return standIn_; }

  static bool IsInterstitialClose(const std::string& name);

 private:
  bool Holds(double gameTime) const;

  std::optional<double> lastClose_;
  bool standIn_ = false;
};

}  // namespace stunt
