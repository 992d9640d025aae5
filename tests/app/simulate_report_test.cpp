#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/simulate/html_report.h"
#include "app/simulate/simulation_report.h"

namespace stunt {
namespace {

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

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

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
  SessionRecord second = Session(1, 3, 120.0);
  second.impressionsByPlacement["app_open_return"] = 2;
  const SimulationReport report("r.json", {Session(0, 2, 60.0), second});
  const std::vector<std::string> lines = Split(report.Csv(), '\n');
  ASSERT_EQ(lines.size(), 4u);  // header, two sessions, the final newline
  const std::vector<std::string> header = Split(lines[0], ',');
  const std::vector<std::string> first = Split(lines[1], ',');
  ASSERT_EQ(header.size(), first.size());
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
  const std::string row = text.substr(text.find("\ninterstitials "), 80);
  EXPECT_NE(row.find("+2.000 (+100.0%)"), std::string::npos) << row;
  EXPECT_NE(text.find("level_win"), std::string::npos);
}

TEST(HtmlReport, OnePageWithItsOwnChartsForBothConfigurations) {
  const SimulationReport a("a.json", {Session(0, 2, 60.0)});
  const SimulationReport b("b.json", {Session(0, 4, 90.0)});
  const std::string html = HtmlReport::Render({&a, &b});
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

}  // namespace
}  // namespace stunt
