#include "app/simulate/simulation_report.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Cell(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return Fixed(value, 0);
  return Fixed(value, 4);
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Row(const std::string& name, const std::vector<std::string>& cells) {
  std::string line = Padded(name, 34);
  for (const std::string& cell : cells) {
    const size_t width = 11;
    line += " " + (cell.size() >= width ? cell : std::string(width - cell.size(), ' ') + cell);
  }
  return line + "\n";
}

std::string Number(double value) { return Fixed(value, std::fabs(value) >= 100.0 ? 1 : 3); }

std::string Change(double a, double b) {
  const double diff = b - a;
  std::string text = (diff >= 0.0 ? "+" : "") + Number(diff);
  if (a != 0.0) {
    char percent[32];
    std::snprintf(percent, sizeof percent, " (%+.1f%%)", 100.0 * diff / a);
    text += percent;
  }
  return text;
}

std::string Joined(const std::map<std::string, int>& counts) {
  std::string text;
  for (const auto& [name, count] : counts) text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
  return text.empty() ? "none" : text;
}

}  // namespace

SimulationReport::SimulationReport(std::string label, std::vector<SessionRecord> records)
    : label_(std::move(label)), records_(std::move(records)) {}

const std::vector<SimulationReport::Metric>& SimulationReport::Metrics() {
  using R = const SessionRecord&;
  using V = std::optional<double>;
  static const std::vector<Metric> metrics = {
      {"minutes played", "min", [](R r) -> V { return r.seconds / 60.0; }},
      {"levels tried", "", [](R r) -> V { return r.levelsTried; }},
      {"interstitials", "", [](R r) -> V { return r.Impressions("interstitial"); }},
      {"rewarded videos", "", [](R r) -> V { return r.rewardedViews; }},
      {"app-open ads", "", [](R r) -> V { return r.Impressions("app_open"); }},
      {"banner loads", "", [](R r) -> V { return r.Impressions("banner"); }},
      {"interstitials per minute", "/min", [](R r) -> V { return r.InterstitialsPerMinute(); }},
      {"shortest interstitial gap", "s",
       [](R r) -> V { return r.shortestInterstitialGap < 0.0 ? V() : V(r.shortestInterstitialGap); }},
      {"rewards paid", "", [](R r) -> V { return r.rewardsPaid; }},
      {"coins earned", "", [](R r) -> V { return r.Coins(); }},
      {"no fills", "", [](R r) -> V { return r.noFills; }},
      {"show failures", "", [](R r) -> V { return r.showFailures; }},
      {"ad revenue", "$", [](R r) -> V { return r.revenue; }},
      {"time to first ad", "s", [](R r) -> V { return r.firstAdSeconds < 0.0 ? V() : V(r.firstAdSeconds); }},
  };
  return metrics;
}

Distribution SimulationReport::Of(const Metric& metric) const {
  std::vector<double> values;
  for (const SessionRecord& r : records_) {
    if (const auto v = metric.value(r)) values.push_back(*v);
  }
  return Distribution::Of(std::move(values));
}

double SimulationReport::Total(const Metric& metric) const {
  double total = 0.0;
  for (const SessionRecord& r : records_) total += metric.value(r).value_or(0.0);
  return total;
}

std::map<std::string, int> SimulationReport::PlacementTotals() const {
  std::map<std::string, int> totals;
  for (const SessionRecord& r : records_) {
    for (const auto& [placement, count] : r.impressionsByPlacement) totals[placement] += count;
  }
  return totals;
}

std::map<std::string, int> SimulationReport::CoinTotals() const {
  std::map<std::string, int> totals;
  for (const SessionRecord& r : records_) {
    for (const auto& [source, coins] : r.coinsBySource) totals[source] += coins;
  }
  return totals;
}

int SimulationReport::IntervalBreaches() const {
  int total = 0;
  for (const SessionRecord& r : records_) total += r.intervalBreaches;
  return total;
}

int SimulationReport::AdsWhileSwitchedOff() const {
  int total = 0;
  for (const SessionRecord& r : records_) total += r.adsWhileSwitchedOff;
  return total;
}

double SimulationReport::PlayedMinutes() const {
  double seconds = 0.0;
  for (const SessionRecord& r : records_) seconds += r.seconds;
  return seconds / 60.0;
}

std::string SimulationReport::Summary() const {
  std::string text = "simulate: " + label_ + ": " + std::to_string(records_.size()) + " sessions, " +
                     Fixed(PlayedMinutes(), 1) + " min played\n";
  text += Row("per session", {"mean", "median", "p90", "total"});
  for (const Metric& m : Metrics()) {
    const Distribution d = Of(m);
    const std::string name = std::string(m.name) + (*m.unit ? std::string(" (") + m.unit + ")" : "");
    if (d.count == 0) {
      text += Row(name, {"-", "-", "-", "-"});
      continue;
    }
    text += Row(name, {Number(d.mean), Number(d.median), Number(d.p90), Number(Total(m))});
  }
  text += "impressions by placement: " + Joined(PlacementTotals()) + "\n";
  text += "coins by source: " + Joined(CoinTotals()) + "\n";
  text += "checks: " + std::to_string(IntervalBreaches()) + " interstitials inside the interval, " +
          std::to_string(AdsWhileSwitchedOff()) + " ads shown with \"AllAds\" off\n";
  return text;
}

std::string SimulationReport::Csv() const {
  std::set<std::string> placements;
  std::set<std::string> sources;
  for (const SessionRecord& r : records_) {
    for (const auto& [p, n] : r.impressionsByPlacement) placements.insert(p);
    for (const auto& [s, n] : r.coinsBySource) sources.insert(s);
  }
  std::string csv =
      "session,player,launch,seed,minutes,levels_tried,levels_won,levels_failed,interstitials,rewarded,"
      "rewarded_interstitial,app_open,banner_loads,interstitials_per_minute,shortest_interstitial_gap_s,"
      "rewarded_views,rewards_paid,coins,no_fills,show_failures,revenue,first_ad_s,interval_breaches,"
      "ads_with_allads_off,offers_taken,app_switches";
  for (const std::string& p : placements) csv += ",placement:" + p;
  for (const std::string& s : sources) csv += ",coins:" + s;
  csv += "\n";
  for (const SessionRecord& r : records_) {
    const std::vector<double> cells = {static_cast<double>(r.index),
                                       static_cast<double>(r.player),
                                       static_cast<double>(r.sessionNumber),
                                       static_cast<double>(r.seed),
                                       r.seconds / 60.0,
                                       static_cast<double>(r.levelsTried),
                                       static_cast<double>(r.levelsWon),
                                       static_cast<double>(r.levelsFailed),
                                       static_cast<double>(r.Impressions("interstitial")),
                                       static_cast<double>(r.Impressions("rewarded")),
                                       static_cast<double>(r.Impressions("rewarded_interstitial")),
                                       static_cast<double>(r.Impressions("app_open")),
                                       static_cast<double>(r.Impressions("banner")),
                                       r.InterstitialsPerMinute(),
                                       r.shortestInterstitialGap,
                                       static_cast<double>(r.rewardedViews),
                                       static_cast<double>(r.rewardsPaid),
                                       static_cast<double>(r.Coins()),
                                       static_cast<double>(r.noFills),
                                       static_cast<double>(r.showFailures),
                                       r.revenue,
                                       r.firstAdSeconds,
                                       static_cast<double>(r.intervalBreaches),
                                       static_cast<double>(r.adsWhileSwitchedOff),
                                       static_cast<double>(r.offersTaken),
                                       static_cast<double>(r.appSwitches)};
    std::string line;
    for (const double cell : cells) line += (line.empty() ? "" : ",") + Cell(cell);
    for (const std::string& p : placements) {
      const auto it = r.impressionsByPlacement.find(p);
      line += "," + std::to_string(it == r.impressionsByPlacement.end() ? 0 : it->second);
    }
    for (const std::string& s : sources) {
      const auto it = r.coinsBySource.find(s);
      line += "," + std::to_string(it == r.coinsBySource.end() ? 0 : it->second);
    }
    csv += line + "\n";
  }
  return csv;
}

bool SimulationReport::WriteCsv(const std::string& path) const {
  std::ofstream out(path);
  out << Csv();
  if (out) return true;
  Log::Error("Simulation report: cannot write '" + path + "'");
  return false;
}

std::string SimulationReport::Compare(const SimulationReport& a, const SimulationReport& b) {
  std::string text = "compare: A = " + a.label() + " (" + std::to_string(a.records().size()) + " sessions), B = " +
                     b.label() + " (" + std::to_string(b.records().size()) + " sessions), same seeds\n";
  text += Row("mean per session", {"A", "B", "B - A"});
  for (const Metric& m : Metrics()) {
    const double ma = a.Of(m).mean;
    const double mb = b.Of(m).mean;
    const std::string name = std::string(m.name) + (*m.unit ? std::string(" (") + m.unit + ")" : "");
    text += Row(name, {Number(ma), Number(mb), Change(ma, mb)});
  }
  std::map<std::string, std::pair<int, int>> placements;
  for (const auto& [p, n] : a.PlacementTotals()) placements[p].first = n;
  for (const auto& [p, n] : b.PlacementTotals()) placements[p].second = n;
  text += Row("impressions by placement (total)", {"A", "B", "B - A"});
  for (const auto& [p, n] : placements) {
    text += Row("  " + p, {std::to_string(n.first), std::to_string(n.second), Change(n.first, n.second)});
  }
  text += "checks: A " + std::to_string(a.IntervalBreaches()) + "/" + std::to_string(a.AdsWhileSwitchedOff()) +
          ", B " + std::to_string(b.IntervalBreaches()) + "/" + std::to_string(b.AdsWhileSwitchedOff()) +
          " (interstitials inside the interval / ads with \"AllAds\" off)\n";
  return text;
}

}  // namespace stunt
