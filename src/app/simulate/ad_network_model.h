#pragma once

#include <array>

#include "app/simulate/player_model.h"
#include "platform/engine/random.h"
#include "platform/sdk/ad_network_types.h"

namespace stunt {

// Steers the simulated ad network by the player model: each request is
// served with the format's fill rate and each full-screen ad plays for the
// format's watch time, closed early (no reward) by the model's chance. The
// network decides a request's fill when it arrives, so the next answer of a
// format is drawn ahead and drawn again once a request has taken it.
class AdNetworkModel {
 public:
  AdNetworkModel(const PlayerModel& model, Random& rng);

  // Draws the first answers of a newly started network.
  void Prepare();
  // A request of `format` took the drawn answer: whether it was a fill.
  bool TakeFill(AdFormat format);
  // A full-screen ad of `format` opened with the drawn plan: how long it plays.
  double TakePlan(AdFormat format);

  const PlayerModel::Format& Settings(AdFormat format) const;

 private:
  void DrawFill(AdFormat format);
  void DrawPlan(AdFormat format);

  const PlayerModel& model_;
  Random& rng_;
  std::array<bool, kAdFormatCount> fills_{};
  std::array<double, kAdFormatCount> watchSeconds_{};
};

}  // namespace stunt
