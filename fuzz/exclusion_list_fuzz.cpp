// The remote exclusion lists: a fetched text and the number asked about.
// Input: the number on the first line, the list text after it (no first line:
// the number is 1).

#include <charconv>
#include <string>

#include "ad_policy/exclusion_list.h"
#include "fuzz_support.h"

namespace stunt::fuzz {
namespace {

constexpr const char* kKey = "LevelWinAdExclude";

std::string Digits(int number) {
  std::string text = std::to_string(number);
  if (text.front() == '-') text.erase(0, 1);
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

void Check(std::string_view text, int number) {
  LogCapture log;
  const bool found = ExclusionList::Contains(kKey, text, number);
  Require(log.Lines().size() <= 1, "a scan writes at most one line");
  Require(log.CountLevel(LogLevel::Warning) == static_cast<int>(log.Lines().size()), "a scan writes only warnings");
  if (IsBlank(text)) Require(!found && log.Lines().empty(), "a blank text is an empty list, silently");
  if (found) Require(text.find(Digits(number)) != std::string_view::npos, "a listed number is written in the text");

  // Unreadable pieces never hide the rest of the list.
  const std::string own = std::to_string(number);
  Require(ExclusionList::Contains(kKey, std::string(text) + "," + own, number), "a number added last counts");
  Require(ExclusionList::Contains(kKey, own + "," + std::string(text), number), "a number added first counts");
}

}  // namespace
}  // namespace stunt::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stunt::fuzz::SilenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = stunt::fuzz::Bytes(data, size);
  int number = 1;
  if (const std::size_t end = text.find('\n'); end != std::string_view::npos) {
    std::from_chars(text.data(), text.data() + end, number);
    text.remove_prefix(end + 1);
  }
  stunt::fuzz::Check(text, number);
  return 0;
}
