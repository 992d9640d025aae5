/*
 * Turns one session's record into a single line of JSON and back, and works out a few totals over
 * it. ToJsonLine and FromJsonLine mirror each other: a key written by one has to be read by the
 * other under the same name and kind, because a line that lacks a key is refused. The small
 * readers at the top throw on a value of the wrong kind, and FromJsonLine turns that and the
 * library's own exceptions into nullopt, so a caller gets a whole record or none.
 */
#include "app/simulate/session_record.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace stunt {
namespace {

// Thrown for a value that is valid JSON but of the wrong kind or range; FromJsonLine catches it.
struct NotARecord {};

// A whole number that fits an int (a fraction or a huge number is no count).
int Whole(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  // The parser keeps non-negative whole numbers as unsigned, so 7 goes this way and -7 the next.
  // The 64-bit value is compared before the cast, so 3000000000 is refused instead of wrapping to
  // a negative int.
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
    return static_cast<int>(v.get<uint64_t>());
  }
  // is_number_integer() is true for unsigned values too, hence the exclusion: 18446744073709551615
  // read as int64_t would come out as -1 and pass the range test.
  if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
      v.get<int64_t>() <= std::numeric_limits<int>::max()) {
    return static_cast<int>(v.get<int64_t>());
  }
  throw NotARecord{};
}

double Real(const nlohmann::json& v) {
  // Whole numbers are accepted, so 60 reads as 60.0. The library writes NaN and infinity as null,
  // so a record that held one is refused when it is read back.
  if (!v.is_number() || !std::isfinite(v.get<double>())) throw NotARecord{};
  return v.get<double>();
}

std::map<std::string, int> Counts(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  if (!v.is_object()) throw NotARecord{};
  std::map<std::string, int> counts;
  for (const auto& [name, value] : v.items()) {
    // Wrapped in an object with one key so that Whole can apply its range checks to a map's value.
    nlohmann::json one = {{"n", value}};
    counts[name] = Whole(one, "n");
  }
  return counts;
}

}  // namespace

int SessionRecord::Impressions(const std::string& format) const {
  const auto it = impressionsByFormat.find(format);
  return it == impressionsByFormat.end() ? 0 : it->second;
}

int SessionRecord::FullScreenImpressions() const { return static_cast<int>(impressions.size()); }

double SessionRecord::InterstitialsPerMinute() const {
  // 3 interstitials in 90 s give 3 * 60 / 90 = 2.0 a minute; a session without played time gives 0
  // instead of a division by zero.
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
  // Written as an array of three, [time, format, placement], in the order FromJsonLine reads them
  // by position.
  for (const Impression& i : impressions) shown.push_back({i.time, i.format, i.placement});
  j["impressions"] = std::move(shown);
  return j.dump();
}

std::optional<SessionRecord> SessionRecord::FromJsonLine(const std::string& line) {
  // With exceptions off, text that is not JSON comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  SessionRecord r;
  try {
    r.index = Whole(j, "index");
    r.player = Whole(j, "player");
    r.sessionNumber = Whole(j, "session");
    if (!j.at("seed").is_number_unsigned()) throw NotARecord{};
    r.seed = j.at("seed").get<uint64_t>();
    r.seconds = Real(j.at("seconds"));
    r.levelsTried = Whole(j, "levels_tried");
    r.levelsWon = Whole(j, "levels_won");
    r.levelsFailed = Whole(j, "levels_failed");
    r.impressionsByFormat = Counts(j, "by_format");
    r.impressionsByPlacement = Counts(j, "by_placement");
    r.rewardedViews = Whole(j, "rewarded_views");
    r.rewardsPaid = Whole(j, "rewards_paid");
    r.coinsBySource = Counts(j, "coins");
    r.noFills = Whole(j, "no_fills");
    r.showFailures = Whole(j, "show_failures");
    r.revenue = Real(j.at("revenue"));
    r.firstAdSeconds = Real(j.at("first_ad"));
    r.shortestInterstitialGap = Real(j.at("shortest_gap"));
    r.intervalBreaches = Whole(j, "interval_breaches");
    r.adsWhileSwitchedOff = Whole(j, "ads_switched_off");
    r.offersTaken = Whole(j, "offers_taken");
    r.appSwitches = Whole(j, "app_switches");
    const nlohmann::json& shown = j.at("impressions");
    if (!shown.is_array()) throw NotARecord{};
    for (const nlohmann::json& i : shown) {
      // The size is tested before the elements are touched, since indexing a const array past its
      // end is undefined.
      if (!i.is_array() || i.size() != 3 || !i[1].is_string() || !i[2].is_string()) throw NotARecord{};
      r.impressions.push_back({Real(i[0]), i[1].get<std::string>(), i[2].get<std::string>()});
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  } catch (const NotARecord&) {
    return std::nullopt;
  }
  return r;
}

}  // namespace stunt
