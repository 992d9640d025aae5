/*
 * Turns finished session records into the texts a run leaves behind: a summary table, CSV, JSON
 * lines and an A/B comparison. One table of metrics feeds the summary and the comparison, while
 * the CSV has its own columns so that it can keep whole numbers exact. For a comparison, Pair
 * first computes the differences and Compare then looks them up by title, so both must get the
 * same two reports in the same order. The records do not change after construction; the figures
 * are worked out from them again on each call.
 */
#include "app/simulate/simulation_report.h"

#include <algorithm>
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

// Text that fills the width still gets one space, so a long name never runs into the first cell.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Row(const std::string& name, const std::vector<std::string>& cells, const std::string& tail = "") {
  std::string line = Padded(name, 34);
  for (const std::string& cell : cells) {
    const size_t width = 11;
    line += " " + (cell.size() >= width ? cell : std::string(width - cell.size(), ' ') + cell);
  }
  return line + tail + "\n";
}

// Large figures give up decimals to stay narrow: 12.3456 becomes "12.346" and -250 becomes
// "-250.0".
std::string Number(double value) { return Fixed(value, std::fabs(value) >= 100.0 ? 1 : 3); }

// The change from a to b, with the percentage relative to a: 2 to 2.5 gives "+0.500 (+25.0%)". A
// zero a has no percentage, so that part is left out. A negative difference brings its own minus
// sign from Number.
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

// The map's order makes the list alphabetical, whatever order the sessions added the names in.
std::string Joined(const std::map<std::string, int>& counts) {
  std::string text;
  for (const auto& [name, count] : counts) text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
  return text.empty() ? "none" : text;
}

}  // namespace

// The order of the records is kept, and the CSV rows and JSON lines follow it.
SimulationReport::SimulationReport(std::string label, std::vector<SessionRecord> records)
    : label_(std::move(label)), records_(std::move(records)) {}

const std::vector<SimulationReport::Metric>& SimulationReport::Metrics() {
  using R = const SessionRecord&;
  using V = std::optional<double>;
  // Built once, on the first call. The titles made from these names and units are also the keys by
  // which Compare finds a paired difference, so they must stay unique. The records mark a missing
  // gap or first ad with a negative number; turning that into nullopt keeps it out of the
  // averages.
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

// Sessions without a value are dropped and not counted as 0. With gaps of 40 s, none and 60 s, the
// distribution gets the two values 40 and 60, so its count can be lower than the number of
// sessions.
Distribution SimulationReport::Of(const Metric& metric) const {
  std::vector<double> values;
  for (const SessionRecord& r : records_) {
    if (const auto v = metric.value(r)) values.push_back(*v);
  }
  return Distribution::Of(std::move(values));
}

// Unlike Of, this takes a missing value as 0, which leaves a sum unchanged.
double SimulationReport::Total(const Metric& metric) const {
  double total = 0.0;
  for (const SessionRecord& r : records_) total += metric.value(r).value_or(0.0);
  return total;
}

// A placement appears here once some session lists it; operator[] starts its sum at 0.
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

// The breaches were counted while the sessions were played; here the counts in the records are
// just added up.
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
    const std::string name = MetricTitle(m);
    // Dashes tell a figure that applied to no session from one that was really 0. A report without
    // records shows them in all its metric rows.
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

std::string SimulationReport::Csv(const std::vector<const SimulationReport*>& together) const {
  // Every file of a comparison has the same columns: placements and coin
  // sources seen in any of them.
  std::set<std::string> placements;
  std::set<std::string> sources;
  std::vector<const SimulationReport*> all = together;
  // This report's own names must be among the columns even when the caller left it out of
  // `together`, or its counts would be lost. The sets sort the names, so the column order does not
  // depend on the order of the reports.
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  for (const SimulationReport* report : all) {
    for (const SessionRecord& r : report->records()) {
      for (const auto& [p, n] : r.impressionsByPlacement) placements.insert(p);
      for (const auto& [s, n] : r.coinsBySource) sources.insert(s);
    }
  }
  using R = const SessionRecord&;
  // Takes the signed counts and indexes. The seed column calls std::to_string itself, because an
  // unsigned 64-bit seed above the signed maximum would come out negative here.
  const auto whole = [](long long n) { return std::to_string(n); };
  const auto decimal = [](double v, int decimals) { return Fixed(v, decimals); };
  // An empty cell where the figure does not apply.
  const auto optional = [](double v, int decimals) { return v < 0.0 ? std::string() : Fixed(v, decimals); };
  struct Column {
    const char* name;
    std::function<std::string(R)> cell;
  };
  // The header and the rows both walk this table, so a column added here appears in both. The
  // lambdas hold references to the helpers above and must not outlive this call.
  const std::vector<Column> columns = {
      {"session", [&](R r) { return whole(r.index); }},
      {"player", [&](R r) { return whole(r.player); }},
      {"launch", [&](R r) { return whole(r.sessionNumber); }},
      {"seed", [](R r) { return std::to_string(r.seed); }},
      {"minutes", [&](R r) { return decimal(r.seconds / 60.0, 4); }},
      {"levels_tried", [&](R r) { return whole(r.levelsTried); }},
      {"levels_won", [&](R r) { return whole(r.levelsWon); }},
      {"levels_failed", [&](R r) { return whole(r.levelsFailed); }},
      {"interstitials", [&](R r) { return whole(r.Impressions("interstitial")); }},
      {"rewarded", [&](R r) { return whole(r.Impressions("rewarded")); }},
      {"rewarded_interstitial", [&](R r) { return whole(r.Impressions("rewarded_interstitial")); }},
      {"app_open", [&](R r) { return whole(r.Impressions("app_open")); }},
      {"banner_loads", [&](R r) { return whole(r.Impressions("banner")); }},
      {"interstitials_per_minute", [&](R r) { return decimal(r.InterstitialsPerMinute(), 4); }},
      {"shortest_interstitial_gap_s", [&](R r) { return optional(r.shortestInterstitialGap, 3); }},
      {"rewarded_views", [&](R r) { return whole(r.rewardedViews); }},
      {"rewards_paid", [&](R r) { return whole(r.rewardsPaid); }},
      {"coins", [&](R r) { return whole(r.Coins()); }},
      {"no_fills", [&](R r) { return whole(r.noFills); }},
      {"show_failures", [&](R r) { return whole(r.showFailures); }},
      {"revenue", [&](R r) { return decimal(r.revenue, 6); }},
      {"first_ad_s", [&](R r) { return optional(r.firstAdSeconds, 3); }},
      {"interval_breaches", [&](R r) { return whole(r.intervalBreaches); }},
      {"ads_with_allads_off", [&](R r) { return whole(r.adsWhileSwitchedOff); }},
      {"offers_taken", [&](R r) { return whole(r.offersTaken); }},
      {"app_switches", [&](R r) { return whole(r.appSwitches); }},
  };
  std::string csv;
  for (const Column& c : columns) csv += (csv.empty() ? "" : ",") + std::string(c.name);
  for (const std::string& p : placements) csv += ",placement:" + p;
  for (const std::string& s : sources) csv += ",coins:" + s;
  csv += "\n";
  for (const SessionRecord& r : records_) {
    std::string line;
    // An empty line means that no cell has been written yet. This relies on the first column, the
    // session index, never being blank: a blank first cell would lose its comma and shift the row.
    for (const Column& c : columns) line += (line.empty() ? "" : ",") + c.cell(r);
    for (const std::string& p : placements) {
      const auto it = r.impressionsByPlacement.find(p);
      // A placement absent from the session was shown zero times, so it gets a 0 and not the blank
      // of a figure that does not apply.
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

// Each line has the form in which the workers write their records, which
// SessionRecord::FromJsonLine reads back.
std::string SimulationReport::Jsonl() const {
  std::string text;
  for (const SessionRecord& r : records_) text += r.ToJsonLine() + "\n";
  return text;
}

bool SimulationReport::WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing before the test flushes the buffer, so a disk that fills up on the last write is
  // reported too. Binary mode keeps the line ends as they are.
  out.close();
  if (out) return true;
  Log::Error("Simulation report: cannot write '" + path + "'");
  return false;
}

std::vector<PairedComparison::Figure> SimulationReport::PairedFigures(const SimulationReport& a,
                                                                      const SimulationReport& b) {
  std::vector<PairedComparison::Figure> figures;
  for (const Metric& m : Metrics()) figures.push_back({MetricTitle(m), m.value});
  std::set<std::string> placements;
  for (const auto& [p, n] : a.PlacementTotals()) placements.insert(p);
  for (const auto& [p, n] : b.PlacementTotals()) placements.insert(p);
  for (const std::string& p : placements) {
    // The name is captured by value because the figure is used after this loop and its set are
    // gone. A session without the placement counts as 0, not as missing, so it still takes part in
    // the pairing.
    figures.push_back({"placement " + p, [p](const SessionRecord& r) -> std::optional<double> {
                         const auto it = r.impressionsByPlacement.find(p);
                         return it == r.impressionsByPlacement.end() ? 0.0 : it->second;
                       }});
  }
  return figures;
}

PairedComparison SimulationReport::Pair(const SimulationReport& a, const SimulationReport& b, uint64_t seed) {
  return PairedComparison::Of(a, b, PairedFigures(a, b), seed);
}

// An empty unit adds no brackets: "levels tried", but "ad revenue ($)". The unit is dereferenced,
// so it must not be null.
std::string SimulationReport::MetricTitle(const Metric& m) {
  return std::string(m.name) + (*m.unit ? std::string(" (") + m.unit + ")" : "");
}

std::string SimulationReport::Compare(const SimulationReport& a, const SimulationReport& b,
                                      const PairedComparison& paired) {
  // A figure that was not found or has no defined interval shows "-". The scale changes the
  // printed bounds, while the mark comes from the difference itself.
  const auto interval = [](const PairedComparison::Difference* d, double scale) {
    if (!d || !d->defined) return std::string("-");
    return "[" + Number(d->low * scale) + ", " + Number(d->high * scale) + "]" + (d->Marked() ? " *" : "");
  };
  std::string text = "compare: A = " + a.label() + " (" + std::to_string(a.records().size()) +
                     " sessions), B = " + b.label() + " (" + std::to_string(b.records().size()) +
                     " sessions), same seeds\n";
  text += Row("mean per session", {"A", "B", "B - A"}, "   95% interval");
  for (const Metric& m : Metrics()) {
    const PairedComparison::Difference* d = paired.Find(MetricTitle(m));
    const double ma = a.Of(m).mean;
    const double mb = b.Of(m).mean;
    text += Row(MetricTitle(m), {Number(ma), Number(mb), Change(ma, mb)}, "   " + interval(d, 1.0));
  }
  // A placement seen in one run only keeps the 0 its pair started with for the other. With 0 in A
  // and 5 in B the change reads "+5.000", without a percentage.
  std::map<std::string, std::pair<int, int>> placements;
  for (const auto& [p, n] : a.PlacementTotals()) placements[p].first = n;
  for (const auto& [p, n] : b.PlacementTotals()) placements[p].second = n;
  text += Row("impressions by placement (total)", {"A", "B", "B - A"}, "   95% interval");
  for (const auto& [p, n] : placements) {
    // These rows show totals, so the per-session interval is multiplied by the number of paired
    // sessions to match: [0.1, 0.3] over 200 sessions prints as [20.000, 60.000]. The key must be
    // spelled as in PairedFigures, or the interval turns into "-".
    text += Row("  " + p, {std::to_string(n.first), std::to_string(n.second), Change(n.first, n.second)},
                "   " + interval(paired.Find("placement " + p), paired.sessions()));
  }
  text += "intervals: paired bootstrap over " + std::to_string(paired.players()) + " players (" +
          std::to_string(paired.sessions()) + " sessions on the same seeds, " +
          std::to_string(PairedComparison::kResamples) + " resamples); * the interval excludes 0\n";
  text += "checks: A " + std::to_string(a.IntervalBreaches()) + "/" + std::to_string(a.AdsWhileSwitchedOff()) + ", B " +
          std::to_string(b.IntervalBreaches()) + "/" + std::to_string(b.AdsWhileSwitchedOff()) +
          " (interstitials inside the interval / ads with \"AllAds\" off)\n";
  return text;
}

}  // namespace stunt
