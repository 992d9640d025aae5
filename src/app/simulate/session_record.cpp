#include "app/simulate/session_record.h"

#include <nlohmann/json.hpp>

namespace stunt {

int SessionRecord::Impressions(const std::string& format) const {
  const auto it = impressionsByFormat.find(format);
  return it == impressionsByFormat.end() ? 0 : it->second;
}

int SessionRecord::FullScreenImpressions() const { return static_cast<int>(impressions.size()); }

double SessionRecord::InterstitialsPerMinute() const {
  return seconds > 0.0 ? Impressions("interstitial") * 60.0 / seconds : 0.0;
}

int SessionRecord::Coins() const {
  int total = 0;
  for (const auto& [source, coins] : coinsBySource) total += coins;
  return total;
}

std::string SessionRecord::ToJsonLine() const {
  nlohmann::json j;
  j["index"] = index;
  j["player"] = player;
  j["session"] = sessionNumber;
  j["seed"] = seed;
  j["seconds"] = seconds;
  j["levels_tried"] = levelsTried;
  j["levels_won"] = levelsWon;
  j["levels_failed"] = levelsFailed;
  j["by_format"] = impressionsByFormat;
  j["by_placement"] = impressionsByPlacement;
  j["rewarded_views"] = rewardedViews;
  j["rewards_paid"] = rewardsPaid;
  j["coins"] = coinsBySource;
  j["no_fills"] = noFills;
  j["show_failures"] = showFailures;
  j["revenue"] = revenue;
  j["first_ad"] = firstAdSeconds;
  j["shortest_gap"] = shortestInterstitialGap;
  j["interval_breaches"] = intervalBreaches;
  j["ads_switched_off"] = adsWhileSwitchedOff;
  j["offers_taken"] = offersTaken;
  j["app_switches"] = appSwitches;
  nlohmann::json shown = nlohmann::json::array();
  for (const Impression& i : impressions) shown.push_back({i.time, i.format, i.placement});
  j["impressions"] = std::move(shown);
  return j.dump();
}

std::optional<SessionRecord> SessionRecord::FromJsonLine(const std::string& line) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  SessionRecord r;
  try {
    r.index = j.at("index").get<int>();
    r.player = j.at("player").get<int>();
    r.sessionNumber = j.at("session").get<int>();
    r.seed = j.at("seed").get<uint64_t>();
    r.seconds = j.at("seconds").get<double>();
    r.levelsTried = j.at("levels_tried").get<int>();
    r.levelsWon = j.at("levels_won").get<int>();
    r.levelsFailed = j.at("levels_failed").get<int>();
    r.impressionsByFormat = j.at("by_format").get<std::map<std::string, int>>();
    r.impressionsByPlacement = j.at("by_placement").get<std::map<std::string, int>>();
    r.rewardedViews = j.at("rewarded_views").get<int>();
    r.rewardsPaid = j.at("rewards_paid").get<int>();
    r.coinsBySource = j.at("coins").get<std::map<std::string, int>>();
    r.noFills = j.at("no_fills").get<int>();
    r.showFailures = j.at("show_failures").get<int>();
    r.revenue = j.at("revenue").get<double>();
    r.firstAdSeconds = j.at("first_ad").get<double>();
    r.shortestInterstitialGap = j.at("shortest_gap").get<double>();
    r.intervalBreaches = j.at("interval_breaches").get<int>();
    r.adsWhileSwitchedOff = j.at("ads_switched_off").get<int>();
    r.offersTaken = j.at("offers_taken").get<int>();
    r.appSwitches = j.at("app_switches").get<int>();
    for (const nlohmann::json& i : j.at("impressions")) {
      r.impressions.push_back({i.at(0).get<double>(), i.at(1).get<std::string>(), i.at(2).get<std::string>()});
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return r;
}

}  // namespace stunt
