/*
 * Builds session records by hand and checks what the reports make of them: the CSV, the text
 * comparison, the HTML page and the paired intervals. Records go into a SimulationReport per
 * configuration; Pair matches two reports player by player and gives each figure a difference with
 * a low and a high end, which Compare and HtmlReport::Render then show. The records are made up so
 * that the right answer is known beforehand, and the random part of the intervals is fixed by a
 * seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/simulate/html_report.h"
#include "app/simulate/paired_comparison.h"
#include "app/simulate/simulation_report.h"

namespace stunt {
namespace {

// Makes a record whose counts agree with its list of impressions: the given interstitials at 30,
// 60, 90 seconds and so on, and one rewarded video at 10 seconds. The video is appended last, so
// the list is not in time order. The length in seconds is set apart from those times, and the
// player is left at its default for the caller to set.
SessionRecord Session(int index, int interstitials, double seconds) {
  SessionRecord r;
  r.index = index;
  r.seconds = seconds;
  r.impressionsByFormat["interstitial"] = interstitials;
  r.impressionsByPlacement["level_win"] = interstitials;
  r.impressionsByPlacement["doubling"] = 1;
  r.rewardedViews = 1;
  r.coinsBySource["doubling"] = 200;
  for (int i = 0; i < interstitials; ++i) r.impressions.push_back({30.0 * (i + 1), "interstitial", "level_win"});
  r.impressions.push_back({10.0, "rewarded", "doubling"});
  return r;
}

// The search resumes one character after each hit, so overlapping hits would count as well.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Gives one part more than there are separators: empty text yields one empty part, and a final
// newline yields an empty last part. Quotes have no special meaning, so a cell holding a comma
// would be split in two.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

TEST(SimulationReport, CsvHasOneRowPerSessionAndAColumnPerPlacement) {
  // Only this session has the extra placement, so the CSV must gather its columns from all
  // sessions and fill the gap in the first row with 0.
  SessionRecord second = Session(1, 3, 120.0);
  second.impressionsByPlacement["app_open_return"] = 2;
  const SimulationReport report("r.json", {Session(0, 2, 60.0), second});
  const std::vector<std::string> lines = Split(report.Csv(), '\n');
  ASSERT_EQ(lines.size(), 4u);  // header, two sessions, the final newline
  const std::vector<std::string> header = Split(lines[0], ',');
  const std::vector<std::string> first = Split(lines[1], ',');
  ASSERT_EQ(header.size(), first.size());
  // Looks a column up by its header and reads the first session's cell, so the test does not
  // depend on column order. An absent column gives "missing", which fails the comparison instead
  // of reading past the row.
  const auto cell = [&](const std::string& column) {
    const auto it = std::find(header.begin(), header.end(), column);
    return it == header.end() ? std::string("missing") : first[static_cast<size_t>(it - header.begin())];
  };
  EXPECT_EQ(cell("interstitials"), "2");
  EXPECT_EQ(cell("interstitials_per_minute"), "2.0000");
  EXPECT_EQ(cell("placement:level_win"), "2");
  EXPECT_EQ(cell("placement:app_open_return"), "0");  // only the second session had one
  EXPECT_EQ(cell("coins:doubling"), "200");
}

TEST(SimulationReport, ComparisonShowsTheDifferenceOfTheMeans) {
  const SimulationReport a("a.json", {Session(0, 2, 60.0), Session(1, 2, 60.0)});
  const SimulationReport b("b.json", {Session(0, 4, 60.0), Session(1, 4, 60.0)});
  const std::string text = SimulationReport::Compare(a, b, SimulationReport::Pair(a, b, 1));
  // The leading newline and trailing space pin the search to the row that starts with this name.
  // If there is no such row, substr throws on npos and the test fails.
  const std::string row = text.substr(text.find("\ninterstitials "), 80);
  // The means are 2 and 4 interstitials, so the difference is 2, or 100 % of A's mean.
  EXPECT_NE(row.find("+2.000 (+100.0%)"), std::string::npos) << row;
  EXPECT_NE(text.find("level_win"), std::string::npos);
}

TEST(HtmlReport, OnePageWithItsOwnChartsForBothConfigurations) {
  const SimulationReport a("a.json", {Session(0, 2, 60.0)});
  const SimulationReport b("b.json", {Session(0, 4, 90.0)});
  const std::string html = HtmlReport::Render({&a, &b});
  // A script, a stylesheet link or a src attribute would make the page depend on something outside
  // itself.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_EQ(html.find(" src="), std::string::npos);
  // A distribution per figure but the minutes, the impressions over time and the placements.
  EXPECT_EQ(Occurrences(html, "<svg"), SimulationReport::Metrics().size() - 1 + 2);
  EXPECT_EQ(Occurrences(html, "<svg"), Occurrences(html, "</svg>"));
  EXPECT_NE(html.find("A interstitial"), std::string::npos);
  EXPECT_NE(html.find("B interstitial"), std::string::npos);
  EXPECT_NE(html.find("b.json"), std::string::npos);
}

// 40 players of two sessions each, their interstitials spread widely over
// players (0 to 19). B shows one more interstitial per session, give or take
// half of one; the same rewarded views; coins up or down by 50 alternately.
std::pair<SimulationReport, SimulationReport> KnownDifference() {
  std::vector<SessionRecord> a;
  std::vector<SessionRecord> b;
  for (int p = 0; p < 40; ++p) {
    for (int launch = 0; launch < 2; ++launch) {
      const int index = p * 2 + launch;
      // 7 and 20 share no factor, so p * 7 % 20 runs through 0 to 19 exactly twice over the 40
      // players.
      SessionRecord ra = Session(index, (p * 7) % 20, 600.0);
      ra.player = p;
      ra.rewardedViews = p % 5;
      ra.coinsBySource["level_win"] = 100 * (p % 9);
      // Copied after A's values are set, so B differs from A only in what is changed below.
      SessionRecord rb = ra;
      // Over index % 4 = 0, 1, 2, 3 this gives 2, 0, 2, 1, a mean of 5 / 4 = 1.25. The 80 sessions
      // hold whole rounds of four, so the mean is exact; another number of sessions could shift
      // it.
      const int more = 1 + (index % 2 == 0 ? 1 : 0) - (index % 4 == 1 ? 1 : 0);
      rb.impressionsByFormat["interstitial"] += more;
      rb.impressionsByPlacement["level_win"] += more;
      // A player's two launches have an even and an odd index, so the 50 up and the 50 down cancel
      // within each player.
      rb.coinsBySource["level_win"] += index % 2 == 0 ? 50 : -50;
      a.push_back(ra);
      b.push_back(rb);
    }
  }
  return {SimulationReport("a.json", a), SimulationReport("b.json", b)};
}

TEST(PairedComparison, IntervalsCoverTheKnownDifferenceAndMarkOnlyRealDifferences) {
  const auto [a, b] = KnownDifference();
  const PairedComparison paired = SimulationReport::Pair(a, b, 7);
  struct Case {
    const char* figure;
    double diff;
    bool marked;
  };
  // Unpaired, the interstitials' interval would reach past 0: the spread over
  // players is far wider than the difference.
  for (const Case& c : {Case{"interstitials", 1.25, true}, Case{"rewarded videos", 0.0, false},
                        Case{"coins earned", 0.0, false}, Case{"placement level_win", 1.25, true}}) {
    // Find gives a null pointer for an unknown figure, hence the ASSERT before it is used.
    const PairedComparison::Difference* d = paired.Find(c.figure);
    ASSERT_NE(d, nullptr) << c.figure;
    EXPECT_NEAR(d->diff, c.diff, 1e-9) << c.figure;
    EXPECT_LE(d->low, d->diff) << c.figure;
    EXPECT_GE(d->high, d->diff) << c.figure;
    EXPECT_EQ(d->Marked(), c.marked) << c.figure << " [" << d->low << ", " << d->high << "]";
  }
  // The 80 sessions count as 40, because the unit that is paired is the player.
  EXPECT_EQ(paired.players(), 40);

  const std::string text = SimulationReport::Compare(a, b, paired);
  const std::string row = text.substr(text.find("\ninterstitials "), 100);
  EXPECT_NE(row.find("+1.250"), std::string::npos) << row;
  EXPECT_NE(row.find("] *"), std::string::npos) << row;
  const std::string coins = text.substr(text.find("\ncoins earned"), 100);
  // The slice must hold no star at all, so it must not reach into a marked row further down.
  EXPECT_EQ(coins.find('*'), std::string::npos) << coins;
}

// One session per player; B's rewarded views differ from A's by a fixed
// pseudo-random -3..+3 each: the interval is the mean difference's
// +- 1.96 standard errors, centred on it.
TEST(PairedComparison, IntervalIsTheMeanDifferencesSpread) {
  std::vector<SessionRecord> a;
  std::vector<SessionRecord> b;
  std::vector<double> diffs;
  uint64_t state = 12345;
  for (int p = 0; p < 400; ++p) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift keeps the top 31 bits, which fit an int and are better mixed than the low ones of
    // such a generator. The remainder 0 to 6 less 3 gives -3 to +3.
    const int d = static_cast<int>((state >> 33) % 7) - 3;
    SessionRecord ra = Session(p, 2, 600.0);
    ra.player = p;
    ra.rewardedViews = 10;
    SessionRecord rb = ra;
    rb.rewardedViews = 10 + d;
    a.push_back(ra);
    b.push_back(rb);
    diffs.push_back(d);
  }
  double mean = 0.0;
  for (const double d : diffs) mean += d / static_cast<double>(diffs.size());
  double variance = 0.0;
  // Divides by n - 1, the sample variance, since the mean was taken from the same values.
  for (const double d : diffs) variance += (d - mean) * (d - mean) / static_cast<double>(diffs.size() - 1);
  // If the seven values came up equally often, the variance would be 4 and the half-width about
  // 1.96 * 2 / 20 = 0.196.
  const double halfWidth = 1.96 * std::sqrt(variance / static_cast<double>(diffs.size()));
  const SimulationReport ra("a.json", a);
  const SimulationReport rb("b.json", b);
  for (const uint64_t seed : {1ULL, 99ULL}) {
    const PairedComparison paired = SimulationReport::Pair(ra, rb, seed);
    const PairedComparison::Difference* d = paired.Find("rewarded videos");
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->diff, mean, 1e-9);
    // The ends depend on the seed, so they are compared with a tolerance: the width may be off by
    // an eighth, the centre by a fifth of the half-width. Two seeds are tried so that one lucky
    // draw cannot pass alone.
    EXPECT_NEAR(d->high - d->low, 2.0 * halfWidth, 0.25 * halfWidth) << "[" << d->low << ", " << d->high << "]";
    EXPECT_NEAR((d->high + d->low) / 2.0, mean, 0.2 * halfWidth) << "[" << d->low << ", " << d->high << "]";
  }
}

TEST(PairedComparison, SameRecordsAndSeedGiveTheSameIntervalsWhateverTheThreads) {
  const auto [a, b] = KnownDifference();
  const auto figures = SimulationReport::PairedFigures(a, b);
  const PairedComparison one = PairedComparison::Of(a, b, figures, 11, 1);
  // Same seed as the first but 7 threads instead of 1. The ends are then compared for exact
  // equality, so even a different order of floating-point additions would show.
  const PairedComparison many = PairedComparison::Of(a, b, figures, 11, 7);
  const PairedComparison other = PairedComparison::Of(a, b, figures, 12, 3);
  // One differing end is enough. Without this check the equalities would also hold if the seed
  // were ignored or there were no figures at all.
  bool seedMatters = false;
  for (size_t i = 0; i < one.differences().size(); ++i) {
    EXPECT_EQ(one.differences()[i].low, many.differences()[i].low) << one.differences()[i].name;
    EXPECT_EQ(one.differences()[i].high, many.differences()[i].high) << one.differences()[i].name;
    seedMatters = seedMatters || one.differences()[i].low != other.differences()[i].low ||
                  one.differences()[i].high != other.differences()[i].high;
  }
  EXPECT_TRUE(seedMatters);
}

TEST(HtmlReport, ComparisonDrawsEachIntervalAndMarksTheRealOnes) {
  const auto [a, b] = KnownDifference();
  const PairedComparison paired = SimulationReport::Pair(a, b, 7);
  const std::string html = HtmlReport::Render({&a, &b}, &paired);
  EXPECT_NE(html.find("95 % interval"), std::string::npos);
  // The star stands inside the label of a marked figure, while the label of an unmarked one closes
  // right after its name.
  EXPECT_NE(html.find(">interstitials *</text>"), std::string::npos);
  EXPECT_NE(html.find(">coins earned</text>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"m\">["), std::string::npos);
  EXPECT_EQ(Occurrences(html, "<svg"), Occurrences(html, "</svg>"));
}

}  // namespace
}  // namespace stunt
