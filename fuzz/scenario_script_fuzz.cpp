// Scenario scripts as a user writes them: any text. A script either parses
// into commands the runner can carry out, or is refused with the line number
// and what was expected there.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/scenario_script.h"
#include "fuzz_support.h"

namespace stunt::fuzz {
namespace {

// Counts newline characters, plus one for a last line left unterminated: "a\nb" gives 2, "a\n"
// gives 1 and empty text gives 0. Check uses the result as the upper bound for reported line
// numbers.
int LineCount(const std::string& text) {
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

// Compares what a command does, leaving its line number out. Conditions are compared by their
// Describe text; the has_value test comes first, so b.condition is dereferenced only when both
// sides hold one.
bool SameCommand(const ScenarioCommand& a, const ScenarioCommand& b) {
  const bool sameCondition = a.condition.has_value() == b.condition.has_value() &&
                             (!a.condition || a.condition->Describe() == b.condition->Describe());
  return a.kind == b.kind && a.source == b.source && a.seconds == b.seconds && sameCondition &&
         a.className == b.className && a.operation == b.operation && a.argument == b.argument &&
         a.textArgument == b.textArgument && a.target == b.target && a.mode == b.mode && a.value == b.value &&
         a.megabytes == b.megabytes;
}

void CheckCondition(const ScenarioCondition& condition, int depth) {
  using Kind = ScenarioCondition::Kind;
  Require(!condition.Describe().empty(), "a condition describes itself");
  // Comparing the two booleans checks both directions: a Not with zero or two inner conditions
  // fails, and so does any other kind with exactly one.
  Require((condition.kind == Kind::Not) == (condition.inner.size() == 1), "only 'not' wraps a condition, and one");
  // The outermost condition has depth 0, so eight nested 'not's around a value reach depth 8 and
  // pass, while a ninth fails.
  Require(depth <= 8, "'not' nests a bounded number of times");
  if (condition.kind == Kind::Value) {
    Require(!condition.text.empty() && !condition.field.empty(), "a value names what it reads");
    char* end = nullptr;
    std::strtod(condition.value.c_str(), &end);
    // strtod stops at the first character it can't use, so "12x" leaves end short of the text's
    // end and is no number. Empty text would leave end at both start and end, hence the separate
    // test.
    const bool number = !condition.value.empty() && end == condition.value.c_str() + condition.value.size();
    Require(condition.quoted || number || condition.value == "true" || condition.value == "false",
            "a value compares with a number, a flag or a text");
  }
  for (const ScenarioCondition& inner : condition.inner) CheckCondition(inner, depth + 1);
}

void CheckCommand(const ScenarioCommand& command) {
  using Kind = ScenarioCommand::Kind;
  const bool waits = command.kind == Kind::Wait || command.kind == Kind::Until || command.kind == Kind::AdsLatency;
  if (waits) {
    // A NaN fails both comparisons, so it is refused along with negative and oversized waits.
    Require(command.seconds >= 0.0 && command.seconds <= ScenarioScript::kMaxSeconds, "a wait the runner can count");
  }
  if (command.kind == Kind::SetPref && command.mode != "string") {
    char* end = nullptr;
    std::strtod(command.value.c_str(), &end);
    Require(!command.value.empty() && end == command.value.c_str() + command.value.size(), "a number is written");
  }
  const bool hasCondition = command.kind == Kind::Until || command.kind == Kind::Expect;
  Require(command.condition.has_value() == hasCondition, "until and expect carry a condition");
  if (command.condition) CheckCondition(*command.condition, 0);
  if (command.kind == Kind::Memory) Require(command.megabytes >= 0, "a memory size is not negative");
  Require(!(command.argument && command.textArgument), "a call has one argument at most");

  // Each line parses on its own, to the same command.
  ScenarioScript::ParseError error;
  const std::optional<ScenarioScript> alone = ScenarioScript::Parse(command.source, &error);
  Require(alone && alone->Commands().size() == 1, "a parsed line parses on its own");
  ScenarioCommand same = alone->Commands().front();
  // The line parsed alone is numbered afresh, so it takes over the number it had in the whole
  // script.
  same.line = command.line;
  Require(SameCommand(same, command), "a line means the same on its own");
}

void Check(const std::string& text) {
  ScenarioScript::ParseError error;
  const std::optional<ScenarioScript> script = ScenarioScript::Parse(text, &error);
  const int lines = LineCount(text);
  if (!script) {
    // Empty text has a line count of 0, which no error line can satisfy, so this also requires
    // empty text to parse.
    Require(error.line >= 1 && error.line <= lines, "a refusal names a line of the script");
    Require(error.message.rfind("expected ", 0) == 0, "a refusal says what was expected");
    return;
  }
  int previous = 0;
  for (const ScenarioCommand& command : script->Commands()) {
    // Starting from 0 with a strict comparison, this demands numbers from 1 upwards and no two
    // commands on one line.
    Require(command.line > previous && command.line <= lines, "commands keep their line numbers in order");
    Require(!command.source.empty(), "a command keeps its line");
    previous = command.line;
    CheckCommand(command);
  }
}

}  // namespace
}  // namespace stunt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stunt::fuzz::Check(std::string(stunt::fuzz::Bytes(data, size)));
  return 0;
}
