/*
 * Turns the text of a scenario script into commands, one to a line, and gives up at the first line
 * that does not parse, saying what was expected there. Load reads a file and passes its text to
 * Parse, which hands each line to ParseLine; that splits the line into words, takes the verb and
 * reads the rest through a LineParser. Numbers, ranges and option words are checked here, and the
 * runner relies on it when it converts them. Describe goes the other way and writes a condition
 * back as script text for failure messages.
 */
#include "app/scenario_script.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/host_calendar.h"

namespace stunt {
namespace {

// Splits a line into words; a double-quoted piece is one word (quotes dropped,
// \" and \\ escapes kept as the character). `quoted` marks which words were quoted.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // The carriage return counts as a space, so a file with Windows line ends parses the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A # starts a comment only where a new word would begin: a#b is one word, and a # inside
    // quotes is ordinary text.
    if (c == '#') break;
    if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // The character after a backslash is taken as it is, whichever it is, so \n gives the
        // letter n and not a line break.
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        word += line[i++];
      }
      if (!closed) {
        *error = "a closing '\"'";
        return false;
      }
      // Kept even when empty, so "" is a word of its own. The closing quote ends the word without
      // a space: "a"b gives the two words a and b.
      words.push_back(word);
      quoted.push_back(true);
      continue;
    }
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    words.push_back(word);
    quoted.push_back(false);
  }
  return true;
}

// Accepts whatever strtod reads with nothing left over, which includes "inf", "nan" and
// hexadecimal. *out may be written even when the answer is false.
bool IsNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Also refuses "inf", "nan" and times past the limit, which the runner cannot count in frames.
bool ParseSeconds(const std::string& text, double* out) {
  double v = 0.0;
  // Written as a negated range so that NaN, for which every comparison is false, is refused too.
  // *out is left alone on failure, unlike in IsNumber.
  if (!IsNumber(text, &v) || !(v >= 0.0 && v <= ScenarioScript::kMaxSeconds)) return false;
  *out = v;
  return true;
}

bool ParseInt(const std::string& text, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The end pointer refuses trailing text such as "12px", and the range test refuses a number that
  // fits a long but not an int, such as 3000000000 where long has 64 bits.
  if (end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

bool SplitClassMember(const std::string& text, std::string* cls, std::string* member) {
  const size_t dot = text.find('.');
  // Neither side of the dot may be empty. The split is at the first dot, so "Hud.items[0].count"
  // gives the class Hud and the member "items[0].count".
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  *cls = text.substr(0, dot);
  *member = text.substr(dot + 1);
  return true;
}

// A cursor over the words of one line: words_ and quoted_ run in parallel, and pos_ is the next
// word to read. Peek and Take check no bounds, so AtEnd must be asked first. Condition and
// Operator report failure by putting a phrase in *expected that completes "expected ...", and do
// not move the cursor back, since the whole line is then given up.
class LineParser {
 public:
  LineParser(std::vector<std::string> words, std::vector<bool> quoted)
      : words_(std::move(words)), quoted_(std::move(quoted)) {}

  bool AtEnd() const { return pos_ >= words_.size(); }
  const std::string& Peek() const { return words_[pos_]; }
  std::string Take() { return words_[pos_++]; }
  // An unquoted word is left in place, so a caller can try a quoted text first and then read the
  // same word as something else.
  bool TakeQuoted(std::string* out) {
    if (AtEnd() || !quoted_[pos_]) return false;
    *out = Take();
    return true;
  }

  // Reads a condition starting at the current word.
  bool Condition(ScenarioCondition* c, std::string* expected, int depth = 0) {
    static const char* kConditions =
        "a condition (scene, pref, event, no event, log, no log, shown, hidden, value, "
        "active, inactive, not)";
    if (AtEnd()) {
      *expected = kConditions;
      return false;
    }
    const std::string word = Take();
    if (word == "scene" || word == "event" || word == "log") {
      c->kind = word == "scene"   ? ScenarioCondition::Kind::Scene
                : word == "event" ? ScenarioCondition::Kind::Event
                                  : ScenarioCondition::Kind::Log;
      if (!TakeQuoted(&c->text)) {
        *expected = "a quoted text after '" + word + "'";
        return false;
      }
      return true;
    }
    if (word == "no") {
      const std::string what = AtEnd() ? "" : Take();
      if (what != "event" && what != "log") {
        *expected = "'event' or 'log' after 'no'";
        return false;
      }
      c->kind = what == "event" ? ScenarioCondition::Kind::NoEvent : ScenarioCondition::Kind::NoLog;
      if (!TakeQuoted(&c->text)) {
        *expected = "a quoted " + std::string(what == "event" ? "event name" : "text") + " after 'no " + what + "'";
        return false;
      }
      return true;
    }
    // The first "not" is read at depth 0 and each further one a level deeper, so eight in a row
    // are accepted and the ninth, at depth 8, is refused.
    if (word == "not") {
      // Deep enough for any script; bounds the recursion on hostile input.
      if (depth >= kMaxNot) {
        *expected = "at most " + std::to_string(kMaxNot) + " 'not' in a row";
        return false;
      }
      c->kind = ScenarioCondition::Kind::Not;
      ScenarioCondition inner;
      if (!Condition(&inner, expected, depth + 1)) return false;
      // Added only after it has parsed, so a "not" from the parser holds exactly one inner
      // condition, the one the runner and Describe take from the front.
      c->inner.push_back(std::move(inner));
      return true;
    }
    if (word == "shown" || word == "hidden") {
      c->kind = word == "shown" ? ScenarioCondition::Kind::Shown : ScenarioCondition::Kind::Hidden;
      // The order matters here and in the similar tests below: AtEnd() has to come first, as
      // Take() on a finished line would read past the words.
      if (AtEnd() || !SplitClassMember(Take(), &c->text, &c->field)) {
        *expected = "Class.field after '" + word + "'";
        return false;
      }
      return true;
    }
    if (word == "active" || word == "inactive") {
      c->kind = word == "active" ? ScenarioCondition::Kind::Active : ScenarioCondition::Kind::Inactive;
      if (AtEnd()) {
        *expected = "the path of an object after '" + word + "' (Root/Child/Object)";
        return false;
      }
      c->text = Take();
      return true;
    }
    if (word == "value") {
      c->kind = ScenarioCondition::Kind::Value;
      if (AtEnd()) {
        *expected = "Class.field or Root/Child/Object.Member after 'value'";
        return false;
      }
      const std::string target = Take();
      const size_t slash = target.rfind('/');
      // The dot is looked for after the last slash, so names higher up the path may contain dots:
      // "Root/v1.2/Label.text" gives the object "Root/v1.2/Label" and the field "text". With no
      // slash the search starts at the beginning, and "Hud.items[0].count" splits after Hud.
      const size_t dot = target.find('.', slash == std::string::npos ? 0 : slash);
      c->path = slash != std::string::npos;
      if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        *expected = "Class.field or Root/Child/Object.Member after 'value', not '" + target + "'";
        return false;
      }
      c->text = target.substr(0, dot);
      c->field = target.substr(dot + 1);
      if (!Operator(c, expected)) return false;
      if (AtEnd()) {
        *expected = "a number, true, false or a quoted text after the operator";
        return false;
      }
      // Read before Take(), which moves pos_ on to the next word.
      c->quoted = quoted_[pos_];
      c->value = Take();
      double number = 0.0;
      // A quoted value may be any text. For an unquoted one this test is what lets the runner
      // convert it to a number without looking for errors.
      if (!c->quoted && c->value != "true" && c->value != "false" && !IsNumber(c->value, &number)) {
        *expected = "a number, true, false or a quoted text, not '" + c->value + "'";
        return false;
      }
      return true;
    }
    if (word == "pref") {
      c->kind = ScenarioCondition::Kind::Pref;
      if (AtEnd()) {
        *expected = "a key after 'pref'";
        return false;
      }
      c->text = Take();
      if (!Operator(c, expected)) return false;
      if (AtEnd()) {
        *expected = "a value after the operator";
        return false;
      }
      // Any word will do, and whether it was quoted is not kept: the runner compares as numbers
      // when the value reads as one, else as texts.
      c->value = Take();
      return true;
    }
    *expected = std::string(kConditions) + ", not '" + word + "'";
    return false;
  }

  static constexpr int kMaxNot = 8;

 private:
  // The runner treats an operator it does not know as >=, so nothing outside this list may get
  // through.
  bool Operator(ScenarioCondition* c, std::string* expected) {
    static const char* kOps[] = {"==", "!=", "<", "<=", ">", ">="};
    if (AtEnd()) {
      *expected = "an operator (== != < <= > >=)";
      return false;
    }
    c->op = Take();
    for (const char* op : kOps) {
      if (c->op == op) return true;
    }
    *expected = "an operator (== != < <= > >=), not '" + c->op + "'";
    return false;
  }

  std::vector<std::string> words_;
  std::vector<bool> quoted_;
  size_t pos_ = 0;
};

bool OneOf(const std::string& word, std::initializer_list<const char*> options) {
  for (const char* o : options) {
    if (word == o) return true;
  }
  return false;
}

// Returns true both for a command and for a line with nothing but spaces or a comment; *empty
// tells them apart, and cmd is then untouched. On false, *expected holds the phrase for the error,
// and cmd may be partly filled and must not be used.
bool ParseLine(const std::string& text, int lineNumber, ScenarioCommand* cmd, bool* empty, std::string* expected) {
  std::vector<std::string> words;
  std::vector<bool> quoted;
  if (!Tokenize(text, words, quoted, expected)) return false;
  *empty = words.empty();
  if (words.empty()) return true;
  cmd->line = lineNumber;
  // The line is kept as written, comment included, for the runner's failure report.
  cmd->source = text;
  LineParser p(words, quoted);
  const std::string verb = p.Take();
  using K = ScenarioCommand::Kind;
  // Every verb that parses ends with this check, so surplus words are an error and not silently
  // ignored.
  const auto noMore = [&]() {
    if (p.AtEnd()) return true;
    *expected = "the end of the line, not '" + p.Peek() + "'";
    return false;
  };
  if (verb == "wait") {
    cmd->kind = K::Wait;
    if (p.AtEnd() || !ParseSeconds(p.Take(), &cmd->seconds)) {
      *expected = "seconds after 'wait'";
      return false;
    }
    return noMore();
  }
  if (verb == "until" || verb == "expect") {
    cmd->kind = verb == "until" ? K::Until : K::Expect;
    ScenarioCondition c;
    if (!p.Condition(&c, expected)) return false;
    cmd->condition = c;
    cmd->seconds = ScenarioScript::kDefaultUntilSeconds;
    // Only "until" may carry a time limit. After "expect" the word "within" is left for noMore,
    // which rejects it.
    if (verb == "until" && !p.AtEnd()) {
      if (p.Take() != "within" || p.AtEnd() || !ParseSeconds(p.Take(), &cmd->seconds)) {
        *expected = "'within SECONDS' or the end of the line";
        return false;
      }
    }
    return noMore();
  }
  if (verb == "call") {
    cmd->kind = K::Call;
    if (p.AtEnd() || !SplitClassMember(p.Take(), &cmd->className, &cmd->operation)) {
      *expected = "Class.operation after 'call'";
      return false;
    }
    std::string argument;
    // The argument is optional, and quotes decide its type: "5" is passed as text, a bare 5 as an
    // integer. With none, both argument fields keep their initial values.
    if (p.TakeQuoted(&argument)) {
      cmd->textArgument = argument;
    } else if (!p.AtEnd()) {
      int arg = 0;
      if (!ParseInt(p.Take(), &arg)) {
        *expected = "an integer argument, a quoted text argument or the end of the line";
        return false;
      }
      cmd->argument = arg;
    }
    return noMore();
  }
  if (verb == "press" || verb == "press!") {
    cmd->kind = verb == "press" ? K::Press : K::PressRefused;
    if (p.AtEnd()) {
      *expected = "the path of a button after '" + verb + "' (Root/Child/Button)";
      return false;
    }
    cmd->target = p.Take();
    return noMore();
  }
  if (verb == "network") {
    cmd->kind = K::Network;
    // The word is stored in the command before it is checked. That does no harm when the check
    // fails, as Parse then drops the command.
    if (p.AtEnd() || !OneOf(cmd->target = p.Take(), {"online", "offline"})) {
      *expected = "'online' or 'offline' after 'network'";
      return false;
    }
    return noMore();
  }
  if (verb == "ads") {
    cmd->kind = K::Ads;
    if (p.AtEnd() || !OneOf(cmd->target = p.Take(), {"interstitial", "rewarded", "rewarded_interstitial", "app_open",
                                                     "banner", "native", "all"})) {
      *expected = "an ad format (interstitial, rewarded, rewarded_interstitial, app_open, banner, native, all)";
      return false;
    }
    if (p.AtEnd() || !OneOf(cmd->mode = p.Take(), {"fill", "nofill", "failshow", "closeearly", "late", "latency"})) {
      *expected = "fill, nofill, failshow, closeearly, late or latency after the format";
      return false;
    }
    // Latency is read as a mode but becomes a command of its own: "ads banner latency 2" gives
    // AdsLatency with the target banner and 2 seconds.
    if (cmd->mode == "latency") {
      cmd->kind = K::AdsLatency;
      if (p.AtEnd() || !ParseSeconds(p.Take(), &cmd->seconds)) {
        *expected = "seconds after 'latency'";
        return false;
      }
    }
    return noMore();
  }
  if (verb == "consent") {
    cmd->kind = K::Consent;
    if (p.AtEnd() || !OneOf(cmd->target = p.Take(), {"required", "notrequired", "error", "denied", "silent"})) {
      *expected = "required, notrequired, error, denied or silent after 'consent'";
      return false;
    }
    return noMore();
  }
  if (verb == "probe") {
    cmd->kind = K::Probe;
    if (p.AtEnd() || !OneOf(cmd->target = p.Take(), {"ok", "fail", "latency"})) {
      *expected = "'ok', 'fail' or 'latency' after 'probe'";
      return false;
    }
    // As with ads, the word changes the kind, so a plain Probe command reaches the runner with ok
    // or fail only.
    if (cmd->target == "latency") {
      cmd->kind = K::ProbeLatency;
      if (p.AtEnd() || !ParseSeconds(p.Take(), &cmd->seconds)) {
        *expected = "seconds after 'latency'";
        return false;
      }
    }
    return noMore();
  }
  if (verb == "memory") {
    cmd->kind = K::Memory;
    if (p.AtEnd() || !ParseInt(p.Take(), &cmd->megabytes) || cmd->megabytes < 0) {
      *expected = "megabytes (a whole number, 0 or more) after 'memory'";
      return false;
    }
    return noMore();
  }
  if (verb == "calendar") {
    cmd->kind = K::Calendar;
    std::int64_t seconds = 0;
    // A negative span is refused even if it parses, so a script can move the date forward but not
    // back.
    if (p.AtEnd() || !HostCalendar::ParseSpan(p.Take(), &seconds) || seconds < 0) {
      *expected = "how far the date moves on after 'calendar' (+400d, +12h, +30m or +90s)";
      return false;
    }
    cmd->span = seconds;
    return noMore();
  }
  if (verb == "set") {
    cmd->kind = K::SetPref;
    if (p.AtEnd() || p.Take() != "pref") {
      *expected = "'pref' after 'set'";
      return false;
    }
    if (p.AtEnd()) {
      *expected = "a key after 'set pref'";
      return false;
    }
    cmd->target = p.Take();
    if (p.AtEnd() || !OneOf(cmd->mode = p.Take(), {"int", "float", "string"})) {
      *expected = "int, float or string after the key";
      return false;
    }
    if (p.AtEnd()) {
      *expected = "a value";
      return false;
    }
    cmd->value = p.Take();
    // The value is checked against the mode but stays text; the runner does the conversion. A
    // string may be any word, and needs quotes if it contains spaces.
    if (cmd->mode == "int") {
      int v = 0;
      if (!ParseInt(cmd->value, &v)) {
        *expected = "an integer value, not '" + cmd->value + "'";
        return false;
      }
    } else if (cmd->mode == "float") {
      double v = 0.0;
      if (!IsNumber(cmd->value, &v)) {
        *expected = "a number value, not '" + cmd->value + "'";
        return false;
      }
    }
    return noMore();
  }
  // The verbs that take no arguments differ only in their kind, so a table serves them. They come
  // last, and a verb not found here either is unknown.
  struct Simple {
    const char* word;
    K kind;
  };
  for (const Simple& s : {Simple{"drive", K::Drive}, Simple{"crash", K::Crash}, Simple{"background", K::Background},
                          Simple{"foreground", K::Foreground}, Simple{"restart", K::Restart}, Simple{"kill", K::Kill},
                          Simple{"mark", K::Mark}}) {
    if (verb == s.word) {
      cmd->kind = s.kind;
      return noMore();
    }
  }
  *expected =
      "a command (wait, until, call, press, press!, drive, crash, network, ads, consent, probe, memory, "
      "calendar, background, foreground, restart, kill, set, expect, mark), not '" +
      verb + "'";
  return false;
}

}  // namespace

std::string ScenarioCondition::Describe() const {
  switch (kind) {
    case Kind::Scene:
      return "scene \"" + text + "\"";
    case Kind::Pref:
      return "pref " + text + " " + op + " " + value;
    case Kind::Event:
      return "event \"" + text + "\"";
    case Kind::NoEvent:
      return "no event \"" + text + "\"";
    case Kind::Shown:
      return "shown " + text + "." + field;
    case Kind::Hidden:
      return "hidden " + text + "." + field;
    case Kind::Log:
      return "log \"" + text + "\"";
    case Kind::NoLog:
      return "no log \"" + text + "\"";
    case Kind::Value:
      // The quotes come back only if the script had them, which shows in a failure whether texts
      // or numbers were compared.
      return "value " + text + "." + field + " " + op + " " + (quoted ? "\"" + value + "\"" : value);
    case Kind::Active:
      return "active " + text;
    case Kind::Inactive:
      return "inactive " + text;
    case Kind::Not:
      // front() on an empty vector is undefined, so a "not" without an inner condition is
      // described by the bare word.
      return "not " + (inner.empty() ? std::string() : inner.front().Describe());
  }
  return "";
}

// All or nothing: one bad line discards the commands before it. A text with no commands is still a
// valid script.
std::optional<ScenarioScript> ScenarioScript::Parse(const std::string& text, ParseError* error) {
  ScenarioScript script;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, starting from 1, so the number matches the line in an
    // editor.
    ++number;
    // Made anew for each line, so no argument of one command carries over to the next.
    ScenarioCommand cmd;
    bool empty = false;
    std::string expected;
    if (!ParseLine(line, number, &cmd, &empty, &expected)) {
      if (error) *error = {number, "expected " + expected};
      return std::nullopt;
    }
    if (!empty) script.commands_.push_back(std::move(cmd));
  }
  return script;
}

std::optional<ScenarioScript> ScenarioScript::Load(const std::string& path, ParseError* error) {
  std::error_code ec;
  // The overload with an error code does not throw. A path that does not exist gives false here
  // and is reported by the failed open below.
  if (std::filesystem::is_directory(path, ec)) {
    // A folder opens as an empty stream on Linux: it would run as an empty script.
    if (error) *error = {0, "'" + path + "' is a folder, not a script file"};
    return std::nullopt;
  }
  std::ifstream in(path);
  if (!in) {
    if (error) *error = {0, "cannot open '" + path + "'"};
    return std::nullopt;
  }
  std::stringstream text;
  // Inserting an empty file sets the fail bit on text, but str() is still the empty string and
  // parses as a script without commands.
  text << in.rdbuf();
  return Parse(text.str(), error);
}

}  // namespace stunt
