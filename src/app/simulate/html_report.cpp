/*
 * Builds the report page as one string, which Write sends to a file. Render names the
 * configurations and joins the HTML sections; the helpers above it each return a finished fragment
 * or a piece of one. Histogram and OverTime draw through a Frame, which turns values into pixels,
 * while Placements and Intervals lay out rows of their own. A configuration's position in the
 * reports list ties its name, bars and table columns together, so the order must stay the same
 * throughout.
 */
#include "app/simulate/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "app/simulate/paired_comparison.h"
#include "app/simulate/simulation_report.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Indexed modulo 6, so a seventh entry takes the first colour again. The literal 6 at each use
// must follow the length of this array. Intervals also takes entry 1 for marked figures.
constexpr const char* kColors[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b"};
// Chart size and margins in pixels. Placements and Intervals are 200 wider than kWidth and compute
// their own heights.
constexpr int kWidth = 560;
constexpr int kHeight = 260;
constexpr int kLeft = 50;
constexpr int kBottom = 40;
constexpr int kTop = 30;
constexpr int kRight = 15;
constexpr int kBins = 20;

// Text beyond 63 characters is cut to fit the buffer.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Drops decimals as numbers grow, to keep labels narrow: 250.4 gives 250, 12.34 gives 12.3 and
// 1.234 gives 1.23. Whole numbers show no decimals at any size.
std::string Short(double value) {
  const double a = std::fabs(value);
  return Fixed(value, a >= 100.0 || value == std::floor(value) ? 0 : a >= 10.0 ? 1 : 2);
}

// Replaces the characters that would end a text node or a double-quoted attribute. Apply it once,
// to raw text: a second pass would turn the & of an entity into another entity.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The plot area of one chart, mapping values to pixels.
struct Frame {
  double xMin = 0.0;
  double xMax = 1.0;
  double yMax = 1.0;
  // xMin lands on pixel 50 and xMax on 545; on an axis from 0 to 20, the value 10 lands on 297.5.
  // An empty range counts as 1 wide, which avoids a division by zero.
  double X(double x) const {
    const double span = xMax > xMin ? xMax - xMin : 1.0;
    return kLeft + (x - xMin) / span * (kWidth - kLeft - kRight);
  }
  // SVG's y grows downwards, so larger values get smaller pixels: 0 sits at 220, yMax at 30 and
  // half of yMax at 125.
  double Y(double y) const { return kHeight - kBottom - y / (yMax > 0.0 ? yMax : 1.0) * (kHeight - kBottom - kTop); }
};

// Leaves the svg element open; the caller adds its content and the closing tag.
std::string SvgStart(const std::string& title) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
         std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
         "\"><text x=\"" + std::to_string(kLeft) + "\" y=\"18\" class=\"t\">" + Escape(title) + "</text>";
}

std::string Axes(const Frame& f, const std::string& xLabel, const std::string& yLabel) {
  std::string s;
  const std::string x0 = Fixed(f.X(f.xMin), 1);
  const std::string x1 = Fixed(f.X(f.xMax), 1);
  const std::string y0 = Fixed(f.Y(0.0), 1);
  const std::string y1 = Fixed(f.Y(f.yMax), 1);
  s += "<line x1=\"" + x0 + "\" y1=\"" + y0 + "\" x2=\"" + x1 + "\" y2=\"" + y0 + "\" class=\"a\"/>";
  s += "<line x1=\"" + x0 + "\" y1=\"" + y0 + "\" x2=\"" + x0 + "\" y2=\"" + y1 + "\" class=\"a\"/>";
  // Five labels per axis, at the quarters of its range: a yMax of 8 gives 0, 2, 4, 6 and 8. The
  // small pixel offsets move the text clear of the axis lines.
  for (int i = 0; i <= 4; ++i) {
    const double x = f.xMin + (f.xMax - f.xMin) * i / 4.0;
    const double y = f.yMax * i / 4.0;
    s += "<text x=\"" + Fixed(f.X(x), 1) + "\" y=\"" + Fixed(f.Y(0.0) + 14, 1) +
         "\" class=\"l\" text-anchor=\"middle\">" + Short(x) + "</text>";
    s += "<text x=\"" + Fixed(kLeft - 4.0, 1) + "\" y=\"" + Fixed(f.Y(y) + 4, 1) +
         "\" class=\"l\" text-anchor=\"end\">" + Short(y) + "</text>";
  }
  s += "<text x=\"" + Fixed((kLeft + kWidth - kRight) / 2.0, 1) + "\" y=\"" + std::to_string(kHeight - 6) +
       "\" class=\"l\" text-anchor=\"middle\">" + Escape(xLabel) + "</text>";
  // The rotation centre repeats the text's own anchor, x 12 and the middle of the plot's height.
  // The label therefore turns in place; the two must change together.
  s += "<text x=\"12\" y=\"" + Fixed(kTop + (kHeight - kBottom - kTop) / 2.0, 1) +
       "\" class=\"l\" text-anchor=\"middle\" transform=\"rotate(-90 12 " +
       Fixed(kTop + (kHeight - kBottom - kTop) / 2.0, 1) + ")\">" + Escape(yLabel) + "</text>";
  return s;
}

// Lays entries out from the right edge leftwards, so the last name is placed first. Text width is
// estimated at 8 pixels per byte, plus 22 for the swatch and gaps: for the names A and B, B starts
// at 505 and A at 475.
std::string Legend(const std::vector<std::string>& names) {
  std::string s;
  double x = kWidth - kRight - 10.0;
  // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping. Each
  // name keeps its original index, so swatches match the bars.
  for (size_t i = names.size(); i-- > 0;) {
    x -= 8.0 * static_cast<double>(names[i].size()) + 22.0;
    s += "<rect x=\"" + Fixed(x, 1) + "\" y=\"8\" width=\"10\" height=\"10\" fill=\"" + kColors[i % 6] + "\"/>";
    s += "<text x=\"" + Fixed(x + 14, 1) + "\" y=\"17\" class=\"l\">" + Escape(names[i]) + "</text>";
  }
  return s;
}

// Sessions per bin of one figure, a bar group per configuration.
std::string Histogram(const std::vector<const SimulationReport*>& reports, const SimulationReport::Metric& metric,
                      const std::vector<std::string>& names) {
  // Values stay apart by report, but the bounds cover all of them, so that every configuration
  // shares the same bins and axis.
  std::vector<std::vector<double>> values(reports.size());
  double lo = 0.0;
  double hi = 0.0;
  bool any = false;
  for (size_t r = 0; r < reports.size(); ++r) {
    for (const SessionRecord& record : reports[r]->records()) {
      const auto v = metric.value(record);
      if (!v) continue;
      values[r].push_back(*v);
      // The first value replaces the initial 0; otherwise the upper bound of all-negative values
      // would stay at 0.
      lo = any ? std::min(lo, *v) : *v;
      hi = any ? std::max(hi, *v) : *v;
      any = true;
    }
  }
  const std::string title = std::string(metric.name) + (*metric.unit ? std::string(" (") + metric.unit + ")" : "");
  if (!any) return SvgStart(title + ": no sessions") + "</svg>";
  // The axis starts at 0, or below it when there are negative values.
  lo = std::min(lo, 0.0);
  bool whole = true;
  for (const auto& list : values) {
    for (const double v : list) whole = whole && v == std::floor(v);
  }
  // Counts get a bin of their own when they fit.
  const int bins = whole && hi - lo < kBins ? static_cast<int>(hi - lo) + 1 : kBins;
  // Makes each bin one count wide. Counts from 0 to 5 get 6 bins and an upper bound of 6, so the
  // value 5 falls in the bin from 5 to 6.
  if (whole && hi - lo < kBins) hi = lo + bins;
  // Still possible when all values are the same negative fraction, such as -0.5. The bin formula
  // below divides by this range.
  if (hi <= lo) hi = lo + 1.0;
  std::vector<std::vector<int>> counts(reports.size(), std::vector<int>(static_cast<size_t>(bins), 0));
  int top = 0;
  for (size_t r = 0; r < reports.size(); ++r) {
    for (const double v : values[r]) {
      // With a range of 0 to 50 in 20 bins, 12 gives 4.8 and so bin 4. The upper bound itself
      // gives 20, one past the end, and is put in bin 19.
      const int bin = std::min(bins - 1, static_cast<int>((v - lo) / (hi - lo) * bins));
      top = std::max(top, ++counts[r][static_cast<size_t>(bin)]);
    }
  }
  Frame f{lo, hi, static_cast<double>(top)};
  std::string s = SvgStart(title) + Axes(f, title, "sessions") + Legend(names);
  const double binWidth = (f.X(hi) - f.X(lo)) / bins;
  // Bars of one bin stand side by side. A range of 6 bins is 82.5 pixels per bin, which two
  // configurations split into 41.25 each.
  const double barWidth = binWidth / static_cast<double>(reports.size());
  for (size_t r = 0; r < reports.size(); ++r) {
    for (int b = 0; b < bins; ++b) {
      const int n = counts[r][static_cast<size_t>(b)];
      if (n == 0) continue;
      const double x = f.X(lo) + b * binWidth + static_cast<double>(r) * barWidth;
      // The half pixel taken off the width separates neighbouring bars. The nested title serves as
      // hover text with the bin's range and count.
      s += "<rect x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(f.Y(n), 1) + "\" width=\"" + Fixed(barWidth - 0.5, 1) +
           "\" height=\"" + Fixed(f.Y(0) - f.Y(n), 1) + "\" fill=\"" + kColors[r % 6] + "\"><title>" +
           Short(lo + b * (hi - lo) / bins) + " to " + Short(lo + (b + 1) * (hi - lo) / bins) + ": " +
           std::to_string(n) + " sessions</title></rect>";
    }
  }
  return s + "</svg>";
}

// Mean impressions per session in each minute of session time, a line per
// format (and per configuration when there are two).
std::string OverTime(const std::vector<const SimulationReport*>& reports, const std::vector<std::string>& names) {
  struct Series {
    std::string name;
    // Index of the format, not of the configuration: a format has the same colour in both, and
    // dashes mark the later configuration.
    size_t color;
    bool dashed;
    std::vector<double> perMinute;
  };
  std::vector<Series> lines;
  int minutes = 1;
  std::set<std::string> formatSet;
  // Collects the longest session and the formats over all reports before any line is built, so the
  // lines have equal length and equal colours. A longest session of 130 seconds gives 3 minutes;
  // the set puts formats in sorted order.
  for (const SimulationReport* r : reports) {
    for (const SessionRecord& record : r->records()) {
      minutes = std::max(minutes, static_cast<int>(std::ceil(record.seconds / 60.0)));
      for (const SessionRecord::Impression& shown : record.impressions) formatSet.insert(shown.format);
    }
  }
  const std::vector<std::string> formats(formatSet.begin(), formatSet.end());
  for (size_t r = 0; r < reports.size(); ++r) {
    // At least 1, so that a report without records does not divide by zero.
    const double sessions = std::max<double>(1.0, static_cast<double>(reports[r]->records().size()));
    for (size_t k = 0; k < formats.size(); ++k) {
      Series line{reports.size() > 1 ? names[r] + " " + formats[k] : formats[k], k, r > 0,
                  std::vector<double>(static_cast<size_t>(minutes), 0.0)};
      for (const SessionRecord& record : reports[r]->records()) {
        for (const SessionRecord::Impression& shown : record.impressions) {
          if (shown.format != formats[k]) continue;
          // A session of exactly 120 seconds makes 2 minutes, so an impression at 120 would index
          // a third; it is counted in the last minute instead.
          const size_t minute = std::min(static_cast<size_t>(shown.time / 60.0), static_cast<size_t>(minutes - 1));
          // Divides by all sessions of the report, including those that ended before this minute.
          // The line can therefore fall because fewer sessions last that long, not only because
          // fewer ads are shown.
          line.perMinute[minute] += 1.0 / sessions;
        }
      }
      lines.push_back(std::move(line));
    }
  }
  double top = 0.0;
  for (const Series& line : lines) top = std::max(top, *std::max_element(line.perMinute.begin(), line.perMinute.end()));
  // Leaves a tenth of headroom above the highest point. Without impressions the axis runs to 1.
  Frame f{0.0, static_cast<double>(minutes), top > 0.0 ? top * 1.1 : 1.0};
  std::string s = SvgStart("impressions over session time") + Axes(f, "minute of the session", "per session");
  std::string legend;
  for (const Series& line : lines) {
    std::string points;
    // Each point stands at the middle of its minute: the first minute is drawn at 0.5.
    for (size_t m = 0; m < line.perMinute.size(); ++m) {
      points += Fixed(f.X(static_cast<double>(m) + 0.5), 1) + "," + Fixed(f.Y(line.perMinute[m]), 1) + " ";
    }
    const std::string color = kColors[line.color % 6];
    s += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + color + "\"" +
         (line.dashed ? " stroke-dasharray=\"6,3\"" : "") + " points=\"" + points + "\"><title>" + Escape(line.name) +
         "</title></polyline>";
    legend += "<li><span style=\"color:" + color + "\">" + (line.dashed ? "- -" : "&#9644;") + "</span> " +
              Escape(line.name) + "</li>";
  }
  // The legend is an HTML list after the chart, so it must stay outside the svg element.
  return s + "</svg><ul class=\"k\">" + legend + "</ul>";
}

// Total impressions by placement, a bar per configuration.
std::string Placements(const std::vector<const SimulationReport*>& reports, const std::vector<std::string>& names) {
  // The union of placements over all reports, in sorted order, so one that a single configuration
  // used still gets a row for both.
  std::set<std::string> all;
  std::vector<std::map<std::string, int>> totals;
  // Starts at 1 because the bar widths divide by it, even if every total is 0.
  int top = 1;
  for (const SimulationReport* r : reports) {
    totals.push_back(r->PlacementTotals());
    for (const auto& [p, n] : totals.back()) {
      all.insert(p);
      top = std::max(top, n);
    }
  }
  // Each configuration takes 12 pixels and each row 8 more: two configurations make rows of 32,
  // and five placements a chart 200 high.
  const int rowHeight = 8 + 12 * static_cast<int>(reports.size());
  const int height = kTop + rowHeight * static_cast<int>(all.size()) + 10;
  const int labelWidth = 190;
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth + 200) + "\" height=\"" +
                  std::to_string(height) +
                  "\"><text x=\"10\" y=\"18\" class=\"t\">impressions by placement (all sessions)</text>" +
                  Legend(names);
  int row = 0;
  for (const std::string& p : all) {
    const int y = kTop + row * rowHeight;
    s += "<text x=\"" + std::to_string(labelWidth - 6) + "\" y=\"" + std::to_string(y + rowHeight / 2 + 3) +
         "\" class=\"l\" text-anchor=\"end\">" + Escape(p) + "</text>";
    for (size_t r = 0; r < reports.size(); ++r) {
      const auto it = totals[r].find(p);
      const int n = it == totals[r].end() ? 0 : it->second;
      // The largest total fills 500 pixels; the 70 held back leave room for the number written
      // after the bar.
      const double w = static_cast<double>(n) / top * (kWidth + 200 - labelWidth - 70);
      const int by = y + 4 + 12 * static_cast<int>(r);
      s += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(by) + "\" width=\"" + Fixed(w, 1) +
           "\" height=\"10\" fill=\"" + kColors[r % 6] + "\"/><text x=\"" + Fixed(labelWidth + w + 4, 1) + "\" y=\"" +
           std::to_string(by + 9) + "\" class=\"l\">" + std::to_string(n) + "</text>";
    }
    ++row;
  }
  return s + "</svg>";
}

// Shared by the table and the chart's hover text, so both show the same figures and the same mark.
std::string IntervalText(const PairedComparison::Difference& d) {
  if (!d.defined) return "-";
  return "[" + Fixed(d.low, 3) + ", " + Fixed(d.high, 3) + "]" + (d.Marked() ? " *" : "");
}

// Each figure's B - A as a share of A's mean: the interval as a bar, the
// difference as a dot, 0 as a line; marked figures in colour.
std::string Intervals(const PairedComparison& paired) {
  struct Line {
    // Points into the comparison's own list, which must stay unchanged while the lines are drawn.
    const PairedComparison::Difference* d;
    double low, diff, high;
  };
  std::vector<Line> lines;
  double reach = 1.0;
  for (const PairedComparison::Difference& d : paired.differences()) {
    // A mean of 0 has no percentage to relate to, so such a figure appears only in the table.
    if (!d.defined || d.meanA == 0.0) continue;
    // The absolute value keeps the direction of the difference when A's mean is negative. With a
    // mean of 4, a difference of 0.5 in the interval 0.1 to 0.9 becomes 12.5 % within 2.5 % to
    // 22.5 %.
    const double scale = 100.0 / std::fabs(d.meanA);
    lines.push_back({&d, d.low * scale, d.diff * scale, d.high * scale});
    reach = std::max({reach, std::fabs(d.low * scale), std::fabs(d.high * scale)});
  }
  // Rare placements swing by hundreds of percent; their bars run to the edge.
  reach = std::min(reach * 1.1, 110.0);
  const int labelWidth = 260;
  const int plotWidth = kWidth + 200 - labelWidth - 20;
  const int rowHeight = 16;
  const int height = kTop + rowHeight * static_cast<int>(lines.size()) + 30;
  // Centres 0: -reach maps to pixel 260, 0 to 500 and +reach to 740. Values outside are held at
  // the edge, so a bar touching it may stand for a larger number; the hover text has the real one
  // in the figure's own unit.
  const auto x = [&](double percent) {
    return labelWidth + (std::clamp(percent, -reach, reach) + reach) / (2.0 * reach) * plotWidth;
  };
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth + 200) + "\" height=\"" +
                  std::to_string(height) +
                  "\"><text x=\"10\" y=\"18\" class=\"t\">B &#8722; A with its 95 % interval (% of A's mean)</text>";
  const int bottom = kTop + rowHeight * static_cast<int>(lines.size());
  s += "<line x1=\"" + Fixed(x(0.0), 1) + "\" y1=\"" + std::to_string(kTop - 4) + "\" x2=\"" + Fixed(x(0.0), 1) +
       "\" y2=\"" + std::to_string(bottom) + "\" class=\"a\"/>";
  for (const double tick : {-reach, -reach / 2.0, 0.0, reach / 2.0, reach}) {
    s += "<text x=\"" + Fixed(x(tick), 1) + "\" y=\"" + std::to_string(bottom + 14) +
         "\" class=\"l\" text-anchor=\"middle\">" + (tick > 0 ? "+" : "") + Short(tick) + "%</text>";
  }
  int row = 0;
  for (const Line& line : lines) {
    // The vertical middle of the row; the first row's is 38. The bar and dot are drawn on it, the
    // label 4 pixels lower to look centred.
    const double y = kTop + row * rowHeight + rowHeight / 2.0;
    const std::string color = line.d->Marked() ? kColors[1] : "#888";
    s += "<text x=\"" + std::to_string(labelWidth - 8) + "\" y=\"" + Fixed(y + 4, 1) +
         "\" class=\"l\" text-anchor=\"end\">" + Escape(line.d->name) + (line.d->Marked() ? " *" : "") + "</text>";
    s += "<line x1=\"" + Fixed(x(line.low), 1) + "\" y1=\"" + Fixed(y, 1) + "\" x2=\"" + Fixed(x(line.high), 1) +
         "\" y2=\"" + Fixed(y, 1) + "\" stroke=\"" + color + "\" stroke-width=\"3\"><title>" + Escape(line.d->name) +
         ": " + Fixed(line.d->diff, 3) + " " + IntervalText(*line.d) + "</title></line>";
    s += "<circle cx=\"" + Fixed(x(line.diff), 1) + "\" cy=\"" + Fixed(y, 1) + "\" r=\"4\" fill=\"" + color + "\"/>";
    ++row;
  }
  return s + "</svg>";
}

std::string SummaryTable(const std::vector<const SimulationReport*>& reports, const std::vector<std::string>& names,
                         const PairedComparison* paired) {
  std::string s = "<table><tr><th>per session</th>";
  for (const std::string& n : names) s += "<th>" + Escape(n) + " mean</th><th>median</th><th>p90</th>";
  // These two conditions are repeated in each row below and must match, or cells would no longer
  // stand under their headings.
  if (reports.size() == 2) s += "<th>B &minus; A (mean)</th>";
  if (paired) s += "<th>95 % interval</th>";
  s += "</tr>";
  for (const SimulationReport::Metric& m : SimulationReport::Metrics()) {
    s += "<tr><td>" + Escape(m.name) + (*m.unit ? std::string(" (") + Escape(m.unit) + ")" : "") + "</td>";
    std::vector<double> means;
    for (const SimulationReport* r : reports) {
      const Distribution d = r->Of(m);
      // Added before the check for an empty distribution, so that means has one entry per report
      // and the reads of means[0] and means[1] stay in range.
      means.push_back(d.mean);
      if (d.count == 0) {
        s += "<td>-</td><td>-</td><td>-</td>";
        continue;
      }
      s += "<td>" + Fixed(d.mean, 3) + "</td><td>" + Fixed(d.median, 3) + "</td><td>" + Fixed(d.p90, 3) + "</td>";
    }
    if (reports.size() == 2) {
      const double diff = means[1] - means[0];
      // Negative numbers bring their own sign; only the plus is added. Means of 0.4 and 0.5 give
      // +0.100 (+25.0%), and a first mean of 0 leaves the percentage out.
      std::string change = (diff >= 0 ? "+" : "") + Fixed(diff, 3);
      if (means[0] != 0.0)
        change += " (" + std::string(diff >= 0 ? "+" : "") + Fixed(100.0 * diff / means[0], 1) + "%)";
      s += "<td>" + change + "</td>";
    }
    if (paired) {
      // Matched by title, so the figures given to PairedComparison::Of must be named as
      // MetricTitle names them. One not found shows a dash.
      const PairedComparison::Difference* d = paired->Find(SimulationReport::MetricTitle(m));
      s += std::string(d && d->Marked() ? "<td class=\"m\">" : "<td>") + (d ? IntervalText(*d) : "-") + "</td>";
    }
    s += "</tr>";
  }
  return s + "</table>";
}

}  // namespace

std::string HtmlReport::Render(const std::vector<const SimulationReport*>& reports, const PairedComparison* paired) {
  // A single report is called "sessions"; several become A, B and so on in list order. The B - A
  // column relies on that order, and so must the comparison passed in.
  std::vector<std::string> names;
  for (size_t i = 0; i < reports.size(); ++i)
    names.push_back(reports.size() == 1 ? "sessions" : std::string(1, static_cast<char>('A' + i)));
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ad placement simulation</title><style>"
      "body{font-family:sans-serif;margin:20px;color:#222}table{border-collapse:collapse;margin:10px 0}"
      "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}td:first-child{text-align:left}"
      ".t{font:bold 13px sans-serif}.l{font:11px sans-serif;fill:#333}.a{stroke:#666}"
      ".m{color:#d62728;font-weight:bold}svg{margin:6px;background:#fafafa;border:1px solid "
      "#eee}.k{list-style:none;font-size:12px;padding:0}"
      "</style></head><body><h1>Ad placement simulation</h1>";
  for (size_t i = 0; i < reports.size(); ++i) {
    const SimulationReport& r = *reports[i];
    html += "<p><b>" + Escape(names[i]) + "</b>: remote values " + Escape(r.label()) + ", " +
            std::to_string(r.records().size()) + " sessions, " + Fixed(r.PlayedMinutes(), 1) + " min played; " +
            std::to_string(r.IntervalBreaches()) + " interstitials inside the interval, " +
            std::to_string(r.AdsWhileSwitchedOff()) + " ads shown with \"AllAds\" off.</p>";
  }
  html += "<h2>Summary</h2>" + SummaryTable(reports, names, paired);
  // The comparison is optional: without it the page has neither this paragraph nor the interval
  // chart, and the table lacks its interval column.
  if (paired) {
    html += "<p>Intervals: paired bootstrap over " + std::to_string(paired->players()) + " players (" +
            std::to_string(paired->sessions()) + " sessions played on the same seeds by both, " +
            std::to_string(PairedComparison::kResamples) +
            " resamples). <span class=\"m\">*</span> the interval excludes 0: the difference is not noise.</p>" +
            Intervals(*paired);
  }
  html += "<h2>Impressions over session time</h2>" + OverTime(reports, names);
  html += "<h2>Distributions over sessions</h2><div>";
  for (const SimulationReport::Metric& m : SimulationReport::Metrics()) {
    // Left out of the histograms only; the summary table still has its row.
    if (std::string(m.name) == "minutes played") continue;
    html += Histogram(reports, m, names);
  }
  html += "</div><h2>Placements</h2>" + Placements(reports, names);
  for (size_t i = 0; i < reports.size(); ++i) {
    std::string coins;
    for (const auto& [source, n] : reports[i]->CoinTotals()) {
      // The separator goes before every entry but the first, and an empty result is written as
      // "none".
      coins += (coins.empty() ? "" : ", ") + Escape(source) + " " + std::to_string(n);
    }
    html += "<p>Coins by source (" + Escape(names[i]) + "): " + (coins.empty() ? "none" : coins) + "</p>";
  }
  return html + "</body></html>\n";
}

bool HtmlReport::Write(const std::string& path, const std::vector<const SimulationReport*>& reports,
                       const PairedComparison* paired) {
  // Replaces an existing file. Binary mode writes the newline unchanged on every platform.
  std::ofstream out(path, std::ios::binary);
  out << Render(reports, paired);
  // A failed open also leaves the stream in a failed state, and the insertion above then writes
  // nothing, so this one test covers that case too.
  if (out) return true;
  Log::Error("Simulation report: cannot write '" + path + "'");
  return false;
}

}  // namespace stunt
