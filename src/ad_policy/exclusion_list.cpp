#include "ad_policy/exclusion_list.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/engine/log.h"
#include "platform/sdk/remote_config_value.h"

namespace stunt {
namespace {

constexpr const char* kSpace = " \t\n\r\f\v";

// A piece is a remote integer (white space around it and one leading sign
// allowed) that fits in 32 bits.
std::optional<int> ParsePiece(std::string_view piece) {
  const std::optional<int64_t> value = RemoteConfigValue::ParseLong(piece);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

}  // namespace

bool ExclusionList::Contains(std::string_view key, std::string_view text, int number, const PieceHook& onPiece) {
  // White space around the whole list belongs to its first and last pieces,
  // which are read without it; a list of nothing but white space is empty.
  if (text.find_first_not_of(kSpace) == std::string_view::npos) return false;
  bool warned = false;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t comma = text.find(',', begin);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view piece = text.substr(begin, comma - begin);
    const size_t first = piece.find_first_not_of(kSpace);
    piece = first == std::string_view::npos ? std::string_view()
                                            : piece.substr(first, piece.find_last_not_of(kSpace) - first + 1);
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
