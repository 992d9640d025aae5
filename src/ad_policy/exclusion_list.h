#pragma once

#include <functional>
#include <string_view>

namespace stunt {

// A remotely configured exclusion list: decimal integers separated by commas,
// "1,2,5", with white space allowed around each number and a leading sign.
//
// Contains() scans the pieces in order and answers true at the first one equal
// to `number`. An empty or blank text is an empty list. A piece that is not a
// 32-bit integer (empty, "x", "99999999999") is skipped; the first such piece
// met in a scan writes one warning naming the key and the whole text, and the
// rest of the list still counts. `onPiece`, when set, sees each piece scanned
// before it is compared.
class ExclusionList {
 public:
  using PieceHook = std::function<void(std::string_view piece)>;
  static bool Contains(std::string_view key, std::string_view text, int number, const PieceHook& onPiece = {});
};

}  // namespace stunt
