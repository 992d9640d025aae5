#include "ad_policy/exclusion_list.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/engine/log.h"

namespace stunt {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int> ParsePiece(std::string_view piece) {
  piece = Trim(piece);
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  int value = 0;
  const char* end = piece.data() + piece.size();
  const auto [stop, error] = std::from_chars(piece.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

bool ExclusionList::Contains(std::string_view key, std::string_view text, int number, const PieceHook& onPiece) {
  const std::string_view list = Trim(text);
  if (list.empty()) return false;
  bool warned = false;
  size_t begin = 0;
  while (begin <= list.size()) {
    size_t comma = list.find(',', begin);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view piece = list.substr(begin, comma - begin);
    if (onPiece) onPiece(piece);
    const std::optional<int> value = ParsePiece(piece);
    if (value && *value == number) return true;
    if (!value && !warned) {
      warned = true;
      Log::Warning("Ignoring a piece that is not a number in the list " + std::string(key) + ": \"" +
                   std::string(text) + "\"");
    }
    begin = comma + 1;
  }
  return false;
}

}  // namespace stunt
