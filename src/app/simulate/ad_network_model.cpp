/*
 * Draws the simulated ad network's answers from the player model's chances, one step ahead of the
 * request or show that will use them. Each draw is stored twice: in the shared SimAdNetworkSdk,
 * which acts on it, and in an array here, from which the matching Take call reports it before
 * drawing the next. Prepare has to run first, as the arrays start out false and zero.
 */
#include "app/simulate/ad_network_model.h"

#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {
namespace {

constexpr AdFormat kFormats[] = {AdFormat::Banner,   AdFormat::Interstitial,
                                 AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                 AdFormat::AppOpen,  AdFormat::Native};
constexpr AdFormat kFullScreen[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                    AdFormat::AppOpen};
// A video closed early plays this share of its length.
constexpr double kEarlyShare = 0.3;

// The enum value is the index, so it must lie below kAdFormatCount.
size_t Slot(AdFormat format) { return static_cast<size_t>(format); }

bool Rewarding(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

}  // namespace

AdNetworkModel::AdNetworkModel(const PlayerModel& model, Random& rng) : model_(model), rng_(rng) {}

const PlayerModel::Format& AdNetworkModel::Settings(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial:
      return model_.interstitial;
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial:
      return model_.rewarded;
    case AdFormat::AppOpen:
      return model_.appOpen;
    case AdFormat::Banner:
    case AdFormat::Native:
      break;
  }
  return model_.banner;
}

void AdNetworkModel::Prepare() {
  for (const AdFormat format : kFormats) DrawFill(format);
  for (const AdFormat format : kFullScreen) DrawPlan(format);
}

bool AdNetworkModel::TakeFill(AdFormat format) {
  const bool filled = fills_[Slot(format)];
  DrawFill(format);
  return filled;
}

double AdNetworkModel::TakePlan(AdFormat format) {
  const double watch = watchSeconds_[Slot(format)];
  DrawPlan(format);
  return watch;
}

void AdNetworkModel::DrawFill(AdFormat format) {
  // With a fill rate of 0.8, a roll of 0.79 is served and a roll of 0.8 is not.
  const bool filled = rng_.Value01() < Settings(format).fillRate;
  fills_[Slot(format)] = filled;
  SimAdNetworkSdk::Default().SetFill(format,
                                     filled ? SimAdNetworkSdk::Fill::Served() : SimAdNetworkSdk::Fill::NoFill());
}

void AdNetworkModel::DrawPlan(AdFormat format) {
  // Formats without a reward take no roll here and play to the end.
  const bool early = Rewarding(format) && rng_.Value01() < model_.closeVideoEarly;
  SimAdNetworkSdk::ShowPlan plan;
  plan.outcome = early ? SimAdNetworkSdk::ShowOutcome::CloseEarly : SimAdNetworkSdk::ShowOutcome::Complete;
  // An early close of a 30 second ad plays 30 * 0.3 = 9 seconds.
  plan.watchSeconds = Settings(format).watchSeconds * (early ? kEarlyShare : 1.0);
  watchSeconds_[Slot(format)] = plan.watchSeconds;
  SimAdNetworkSdk::Default().SetShowPlan(format, plan);
}

}  // namespace stunt
