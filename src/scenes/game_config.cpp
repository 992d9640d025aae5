/*
 * Holds the game's JSON configuration in one process-wide state and answers reads by JSON pointer.
 * The first read loads the default file; Load parses the text, checks it against the rule table
 * and replaces the state when both succeed. The typed getters go through Node, which gives a
 * shared null node for whatever it cannot find, and that makes them return their fallback. A file
 * with a single fault is refused as a whole, so without an earlier successful load each reader
 * then gets its fallback.
 */
#include "scenes/game_config.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/device/program_files.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// The flag means "do not try again", not "data is present": after a failed first read it is true
// while data is still null and path is empty.
struct ConfigState {
  nlohmann::json data;
  std::string path;
  bool loaded = false;
};

ConfigState& State() {
  // A local static is built on first use, so the state is ready even for a caller that runs during
  // static initialisation.
  static ConfigState state;
  return state;
}

void EnsureLoaded() {
  ConfigState& state = State();
  if (state.loaded) return;
  std::string error;
  // On success Load sets the flag itself. An explicit Load can still bring in data after a failure
  // here.
  if (!GameConfig::Load(GameConfig::DefaultPath(), &error)) {
    Log::Error("Game configuration: " + error);
    state.loaded = true;  // report once; readers use their fallbacks
  }
}

const nlohmann::json& NullNode() {
  // Node returns a reference, so a miss needs an object that outlives the call.
  static const nlohmann::json null;
  return null;
}

}  // namespace

std::string GameConfig::DefaultPath() { return ProgramFiles::DataFile("game.json"); }

bool GameConfig::ParseJson(const std::string& text, const std::string& origin, nlohmann::json* out,
                           std::string* error) {
  // The assignment happens after parse() has returned, so a text that fails leaves *out as it was.
  // A null error pointer is allowed and drops the message.
  try {
    *out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // The byte the parser stopped at, as the line and column an editor shows.
    const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    // The parser counts bytes from 1, hence the subtraction, and an early end of input can lie
    // past the text, hence the cap. With a newline as the second byte and a stop at byte 5, end is
    // 4, line becomes 2 and lineStart 2, which gives column 4 - 2 + 1 = 3.
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    std::string what = e.what();
    // Cuts the library's own prefix with its error number and position, since the position is
    // already written in front.
    if (const std::size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    if (error) *error = origin + ":" + std::to_string(line) + ":" + std::to_string(end - lineStart + 1) + ": " + what;
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number past the double range, for one: the parser does not say where.
    std::string what = e.what();
    // Cuts the bracketed exception name and number and keeps the plain description after it.
    if (const std::size_t bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    if (error) *error = origin + ": " + what;
    return false;
  }
}

namespace {

using Json = nlohmann::json;

// What one field of the configuration must be.
struct Rule {
  enum Kind { Number, Whole, Bool, Text, List, Object, OneOf };
  const char* pointer;  // "*" stands for every element of an array or member of an object
  Kind kind;
  // Both bounds are inclusive and are read for Number and Whole alone; choices serves OneOf alone.
  double low = 0.0;
  double high = 0.0;
  std::initializer_list<const char*> choices = {};
};

// The largest signed 32-bit integer.
constexpr double kMaxCoins = 2147483647.0;

// A rule applies to nodes that exist, so a missing field is no fault, and a field without a rule
// is not checked at all. A container's rule stands before the rules of its members: if "/vehicles"
// were a text, the patterns below it would match nothing, and the List rule is what reports it.
// Add a line here for each new field that needs a type or a range.
const Rule kRules[] = {
    {"/remote_config_defaults", Rule::List},
    {"/remote_config_defaults/*", Rule::Object},
    {"/remote_config_defaults/*/Key", Rule::Text},
    {"/remote_config_defaults/*/Value", Rule::Text},
    {"/remote_config_defaults/*/Type", Rule::OneOf, 0, 0, {"String", "Bool", "Long", "Double"}},
    {"/urls/privacy_policy", Rule::Text},
    {"/loading/start_up_loading_time", Rule::Number, 0.0, 600.0},
    {"/loading/start_up_scene", Rule::Text},
    {"/loading/wait_for_ad_loading", Rule::Bool},
    {"/loading/splash_hand_over_seconds", Rule::Number, 0.0, 600.0},
    {"/vehicles", Rule::List},
    {"/vehicles/*", Rule::Object},
    {"/vehicles/*/name", Rule::Text},
    {"/vehicles/*/price", Rule::Whole, 0.0, kMaxCoins},
    {"/vehicles/*/speed", Rule::Number, 0.0, 1.0},
    {"/vehicles/*/handling", Rule::Number, 0.0, 1.0},
    {"/vehicles/*/acceleration", Rule::Number, 0.0, 1.0},
    {"/vehicles/*/grip", Rule::Number, 0.0, 1.0},
    {"/ads/use_cmp_scene", Rule::Bool},
    {"/ads/minimum_ram_mb", Rule::Number, 0.0, 1e7},
    {"/ads/no_rewarded_duration", Rule::Number, 0.0, 600.0},
    {"/connectivity/primary_probe_url", Rule::Text},
    {"/connectivity/secondary_probe_url", Rule::Text},
    {"/connectivity/network_check_delay", Rule::Number, 0.1, 3600.0},
    {"/attribution/app_key", Rule::Text},
    {"/menu_links/*", Rule::Text},
    {"/daily_reward/prizes", Rule::List},
    {"/daily_reward/prizes/*", Rule::Whole, 0.0, kMaxCoins},
    {"/reward_panels/strip_prizes", Rule::List},
    {"/reward_panels/strip_prizes/*", Rule::Whole, 0.0, kMaxCoins},
    {"/reward_panels/gift_box_seconds", Rule::Number, 0.0, 3600.0},
    {"/scene_behaviours/share_subject", Rule::Text},
    {"/scene_behaviours/share_body", Rule::Text},
    {"/scene_behaviours/cross_promotion_delay", Rule::Number, 0.0, 3600.0},
    {"/scene_behaviours/debug_hold_seconds", Rule::Number, 0.0, 600.0},
    {"/scene_behaviours/render_pipeline_light", Rule::Text},
    {"/scene_behaviours/render_pipeline_rich", Rule::Text},
    {"/tracks/mode0", Rule::List},
    {"/tracks/mode0/*", Rule::Text},
    {"/tracks/mode1", Rule::List},
    {"/tracks/mode1/*", Rule::Text},
    {"/ad_units/interstitial", Rule::Object},
    {"/ad_units/interstitial/test_id", Rule::Text},
    {"/ad_units/interstitial/units", Rule::List},
    {"/ad_units/interstitial/units/*", Rule::Object},
    {"/ad_units/interstitial/units/*/id", Rule::Text},
    {"/ad_units/interstitial/units/*/exclude_from_autoplay", Rule::Bool},
    {"/ad_units/rewarded", Rule::Object},
    {"/ad_units/rewarded/test_id", Rule::Text},
    {"/ad_units/rewarded/units", Rule::List},
    {"/ad_units/rewarded/units/*", Rule::Object},
    {"/ad_units/rewarded/units/*/id", Rule::Text},
    {"/ad_units/rewarded/units/*/exclude_from_autoplay", Rule::Bool},
    {"/ad_units/rewarded_interstitial", Rule::Object},
    {"/ad_units/rewarded_interstitial/test_id", Rule::Text},
    {"/ad_units/rewarded_interstitial/units", Rule::List},
    {"/ad_units/rewarded_interstitial/units/*", Rule::Object},
    {"/ad_units/rewarded_interstitial/units/*/id", Rule::Text},
    {"/ad_units/rewarded_interstitial/units/*/exclude_from_autoplay", Rule::Bool},
    {"/ad_units/app_open", Rule::Object},
    {"/ad_units/app_open/test_id", Rule::Text},
    {"/ad_units/app_open/units", Rule::List},
    {"/ad_units/app_open/units/*", Rule::Object},
    {"/ad_units/app_open/units/*/id", Rule::Text},
    {"/ad_units/app_open/units/*/exclude_from_autoplay", Rule::Bool},
    {"/ad_units/banner", Rule::Object},
    {"/ad_units/banner/test_id", Rule::Text},
    {"/ad_units/banner/units", Rule::List},
    {"/ad_units/banner/units/*", Rule::Object},
    {"/ad_units/banner/units/*/id", Rule::Text},
    {"/ad_units/banner/units/*/exclude_from_autoplay", Rule::Bool},
    {"/ad_units/native", Rule::Object},
    {"/ad_units/native/test_id", Rule::Text},
    {"/ad_units/native/units", Rule::List},
    {"/ad_units/native/units/*", Rule::Object},
    {"/ad_units/native/units/*/id", Rule::Text},
    {"/ad_units/native/units/*/exclude_from_autoplay", Rule::Bool},
    {"/ad_units/banner/units/*/type", Rule::OneOf, 0, 0, {"normal", "adaptive", "rectangle"}},
    {"/ad_manager/after_start", Rule::List},
    {"/ad_manager/after_start/*", Rule::Object},
    {"/ad_manager/after_start/*/wrapper", Rule::Text},
    {"/ad_manager/after_start/*/operation", Rule::Text},
    {"/ad_manager/after_start/*/argument", Rule::Whole, -2147483648.0, 2147483647.0},
    {"/ad_manager/after_start/*/delay", Rule::Number, 0.0, 3600.0},
    {"/ad_manager/load_requests_delay", Rule::Number, 0.0, 600.0},
    {"/ads_facade/ad_loading_wait", Rule::Number, 0.0, 600.0},
    {"/ads_facade/unique_click_window", Rule::Number, 0.0, 600.0},
};

std::string Range(const Rule& rule) {
  std::ostringstream text;
  // The default of six digits would print 2147483647 as 2.14748e+09.
  text.precision(12);
  text << rule.low << " to " << rule.high;
  return text.str();
}

// What a node breaks of its rule, or "" when it keeps it.
std::string Fault(const Rule& rule, const Json& node) {
  switch (rule.kind) {
    case Rule::Number:
    case Rule::Whole: {
      // The parser stores 3.0 as a floating-point number, so Whole refuses it although its value
      // is whole.
      const bool typed = rule.kind == Rule::Whole ? node.is_number_integer() : node.is_number();
      const char* what = rule.kind == Rule::Whole ? "a whole number" : "a number";
      // The type test comes first because get<double>() throws on a node that is no number.
      // Doubles hold 32-bit integers exactly, so 2147483647 passes kMaxCoins and 2147483648 does
      // not.
      if (!typed || node.get<double>() < rule.low || node.get<double>() > rule.high) {
        return std::string(what) + " from " + Range(rule);
      }
      return "";
    }
    case Rule::Bool:
      return node.is_boolean() ? "" : "true or false";
    case Rule::Text:
      return node.is_string() ? "" : "a text";
    case Rule::List:
      return node.is_array() ? "" : "a list";
    case Rule::Object:
      return node.is_object() ? "" : "an object";
    case Rule::OneOf: {
      // Collects the choices passed over on the way; when none fits, the loop has seen them all
      // and the message lists the full set.
      std::string names;
      for (const char* choice : rule.choices) {
        if (node.is_string() && node.get<std::string>() == choice) return "";
        names += std::string(names.empty() ? "" : ", ") + "\"" + choice + "\"";
      }
      return "one of " + names;
    }
  }
  // A kind added without a case of its own would end here and accept any node.
  return "";
}

// Visits every node the pattern's pieces name below node, with its pointer.
void Match(const Json& node, const std::vector<std::string>& pieces, std::size_t at, const std::string& pointer,
           const std::function<void(const Json&, const std::string&)>& visit) {
  if (at == pieces.size()) {
    visit(node, pointer.empty() ? "/" : pointer);
    return;
  }
  const std::string& piece = pieces[at];
  if (piece == "*") {
    if (node.is_array()) {
      for (std::size_t i = 0; i < node.size(); ++i)
        Match(node[i], pieces, at + 1, pointer + "/" + std::to_string(i), visit);
    } else if (node.is_object()) {
      for (const auto& [key, child] : node.items()) {
        std::string escaped;
        // Escapes the key as JSON pointers require, so "a/b" appears as "a~1b" and the reported
        // pointer can be passed back to Node.
        for (const char c : key) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        Match(child, pieces, at + 1, pointer + "/" + escaped, visit);
      }
    }
    return;
  }
  // A named piece steps into objects alone. Another type or an absent member ends this branch
  // without a visit, which is why missing fields pass.
  if (!node.is_object()) return;
  const auto it = node.find(piece);
  if (it != node.end()) Match(*it, pieces, at + 1, pointer + "/" + piece, visit);
}

}  // namespace

// Returns the first fault in table order, or "" when there is none.
std::string GameConfig::Check(const nlohmann::json& data) {
  if (!data.is_object()) return "/: an object expected";
  for (const Rule& rule : kRules) {
    std::vector<std::string> pieces;
    std::stringstream pattern(std::string(rule.pointer).substr(1));
    for (std::string piece; std::getline(pattern, piece, '/');) pieces.push_back(piece);
    std::string fault;
    Match(data, pieces, 0, "", [&](const Json& node, const std::string& pointer) {
      // Match has no early exit, so later nodes are passed over here to keep the first fault.
      if (!fault.empty()) return;
      const std::string expected = Fault(rule, node);
      if (!expected.empty()) fault = pointer + ": " + expected + " expected, found " + node.dump();
    });
    if (!fault.empty()) return fault;
  }
  return "";
}

bool GameConfig::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open '" + path + "'";
    return false;
  }
  // Read whole, because ParseJson needs the text again to work out the line of an error.
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json parsed;
  if (!ParseJson(text.str(), path, &parsed, error)) return false;
  if (const std::string fault = Check(parsed); !fault.empty()) {
    if (error) *error = path + ": " + fault;
    return false;
  }
  // Reached after both checks, so a failed load keeps the earlier data and path. A successful one
  // replaces the tree, and references that Node gave out into the old one must not be used
  // afterwards.
  ConfigState& state = State();
  state.data = std::move(parsed);
  state.path = path;
  state.loaded = true;
  return true;
}

void GameConfig::LoadDefaultAhead() {
  // A failure leaves the flag unset, so the first read tries the file again and logs the error
  // then. The state has no lock: finish this call before another thread reads the configuration.
  if (State().loaded) return;
  std::string ignored;  // reported by EnsureLoaded when a scene first reads
  GameConfig::Load(DefaultPath(), &ignored);
}

const nlohmann::json& GameConfig::Data() {
  // Must run before the return, or the first reader would see a null document.
  EnsureLoaded();
  return State().data;
}

const std::string& GameConfig::Path() {
  // Empty if no file has loaded successfully.
  EnsureLoaded();
  return State().path;
}

namespace {

// Reads a JSON pointer's next reference token into *key (unescaped) and moves
// *rest past it; false when the token's escapes are malformed.
bool NextToken(std::string_view* rest, std::string_view* key, std::string* unescaped) {
  // Expects *rest to start with a slash, so the search begins behind it. "/vehicles/0/price" gives
  // the key "vehicles" and leaves "/0/price"; after the last token *rest is empty, which ends the
  // caller's loop.
  const size_t slash = rest->find('/', 1);
  const std::string_view token = rest->substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
  *rest = slash == std::string_view::npos ? std::string_view() : rest->substr(slash);
  // The common case copies nothing: the key is a view into the caller's pointer text. With an
  // escape it views *unescaped instead, and the next escaped token overwrites that buffer.
  if (token.find('~') == std::string_view::npos) {
    *key = token;
    return true;
  }
  unescaped->clear();
  for (size_t i = 0; i < token.size(); ++i) {
    if (token[i] != '~') {
      unescaped->push_back(token[i]);
      continue;
    }
    if (i + 1 == token.size() || (token[i + 1] != '0' && token[i + 1] != '1')) return false;
    // The increment consumes the digit too, so one pass is enough and nothing is unescaped twice:
    // "~01" becomes "~1", not a slash.
    unescaped->push_back(token[++i] == '0' ? '~' : '/');
  }
  *key = *unescaped;
  return true;
}

// An array index as a pointer spells it: "0" or digits without a leading zero.
bool ArrayIndex(std::string_view token, size_t* index) {
  // Nineteen digits stay below 2^64, so the sum cannot wrap in a 64-bit size_t.
  if (token.empty() || token.size() > 19) return false;
  if (token.size() > 1 && token[0] == '0') return false;
  size_t value = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  *index = value;
  return true;
}

}  // namespace

// Walks the pointer in place, token by token, with what a parsed
// nlohmann::json_pointer finds (RFC 6901): no pointer object, no copies of
// its tokens, and one walk where contains() and at() took two.
const nlohmann::json& GameConfig::Node(const std::string& pointer) {
  // An empty pointer skips the loop and returns the whole document.
  const nlohmann::json* node = &Data();
  if (!pointer.empty() && pointer[0] != '/') return NullNode();
  std::string_view rest = pointer;
  std::string unescaped;
  while (!rest.empty()) {
    std::string_view key;
    if (!NextToken(&rest, &key, &unescaped)) return NullNode();
    if (node->is_object()) {
      // Searching the underlying map directly lets the string_view serve as the key without
      // building a string.
      const auto& members = node->get_ref<const nlohmann::json::object_t&>();
      const auto it = members.find(key);
      // An absent member and a stored null look the same to the caller.
      if (it == members.end()) return NullNode();
      node = &it->second;
    } else if (node->is_array()) {
      size_t index = 0;
      // The index is tested against the size first, since operator[] on a const array does not
      // check it.
      if (!ArrayIndex(key, &index) || index >= node->size()) return NullNode();
      node = &(*node)[index];
    } else {
      // Tokens remain, but a text, number, boolean or null has nothing below it.
      return NullNode();
    }
  }
  return *node;
}

double GameConfig::Number(const std::string& pointer, double fallback) {
  const nlohmann::json& node = Node(pointer);
  // A value of another type counts as missing, and the fallback is returned as given, without a
  // range check.
  return node.is_number() ? node.get<double>() : fallback;
}

std::string GameConfig::String(const std::string& pointer, const std::string& fallback) {
  const nlohmann::json& node = Node(pointer);
  return node.is_string() ? node.get<std::string>() : fallback;
}

bool GameConfig::Bool(const std::string& pointer, bool fallback) {
  const nlohmann::json& node = Node(pointer);
  // Numbers are not read as truth values: 1 gives the fallback.
  return node.is_boolean() ? node.get<bool>() : fallback;
}

}  // namespace stunt
