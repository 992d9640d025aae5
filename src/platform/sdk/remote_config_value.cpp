/*
 * Parses stored text into typed values and formats values back to text. The parsers trim white
 * space first and must consume everything left, so partial matches yield nothing. Number
 * conversion uses from_chars and to_chars, which ignore the locale.
 */
#include "platform/sdk/remote_config_value.h"

#include <charconv>
#include <cmath>

namespace stunt {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Folds only `a`, and only ASCII letters, so `b` must already be lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// from_chars takes no leading '+'; a second sign after it must still fail.
std::string_view StripPlus(std::string_view text) {
  // "+5" becomes "5", while "+-5" and a lone "+" keep their plus, which from_chars then rejects.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<bool> RemoteConfigValue::ParseBoolean(std::string_view text) {
  const std::string_view t = Trim(text);
  if (EqualsIgnoreCase(t, "true")) return true;
  if (EqualsIgnoreCase(t, "false")) return false;
  return std::nullopt;
}

std::optional<int64_t> RemoteConfigValue::ParseLong(std::string_view text) {
  const std::string_view t = StripPlus(Trim(text));
  if (t.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, 10);
  // The end check rejects trailing text: "12abc" stops at 'a'. A number beyond 64 bits sets the
  // error instead of wrapping.
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::optional<double> RemoteConfigValue::ParseDouble(std::string_view text) {
  const std::string_view t = StripPlus(Trim(text));
  if (t.empty()) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", hence the finite check.
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string RemoteConfigValue::BooleanText(bool value) { return value ? "true" : "false"; }

std::string RemoteConfigValue::DoubleText(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back to the same double, so
  // 0.1 gives "0.1". It adds no terminator, so the string is built up to `end`.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace stunt
