/*
 * Converts banner anchor positions to text and back by scanning one shared table, so both
 * directions use the same spelling.
 */
#include "platform/sdk/ad_format_types.h"

#include <array>
#include <utility>

namespace stunt {
namespace {

constexpr std::array<std::pair<AdPosition, const char*>, 7> kPositionNames = {{
    {AdPosition::Top, "top"},
    {AdPosition::Bottom, "bottom"},
    {AdPosition::TopLeft, "top_left"},
    {AdPosition::TopRight, "top_right"},
    {AdPosition::BottomLeft, "bottom_left"},
    {AdPosition::BottomRight, "bottom_right"},
    {AdPosition::Center, "center"},
}};

}  // namespace

const char* AdPositionName(AdPosition position) {
  for (const auto& [value, name] : kPositionNames) {
    if (value == position) return name;
  }
  // Reached only by a value outside the enumerators, since the table lists all seven.
  return "unknown";
}

// The match is exact, including case: "top_left" gives TopLeft, "Top_Left" gives nothing.
std::optional<AdPosition> AdPositionFromName(std::string_view name) {
  for (const auto& [value, text] : kPositionNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

}  // namespace stunt
