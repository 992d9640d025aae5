#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stunt {

// One value of the remote-configuration store. The store keeps every value as
// text; the typed readings parse it and read as false / 0 / 0.0 when it does
// not parse. Numbers always use "." as the decimal point, whatever the device
// locale, so a value reads the same on every phone.
class RemoteConfigValue {
 public:
  enum class Source { Static, Default, Remote };

  RemoteConfigValue() = default;
  RemoteConfigValue(std::string text, Source source) : text_(std::move(text)), source_(source) {}

  const std::string& StringValue() const { return text_; }
  bool BooleanValue() const { return ParseBoolean(text_).value_or(false); }
  int64_t LongValue() const { return ParseLong(text_).value_or(0); }
  double DoubleValue() const { return ParseDouble(text_).value_or(0.0); }
  // Static: the store holds no value for the key (the empty value).
  Source source() const { return source_; }

  // "true" / "false" in any letter case, surrounding white space ignored.
  static std::optional<bool> ParseBoolean(std::string_view text);
  // 64-bit signed decimal, optional sign, surrounding white space ignored.
  static std::optional<int64_t> ParseLong(std::string_view text);
  // Finite decimal number with "." as decimal point, optional sign and exponent.
  static std::optional<double> ParseDouble(std::string_view text);
  // The text a boxed number or boolean is stored as.
  static std::string BooleanText(bool value);
  static std::string DoubleText(double value);

 private:
  std::string text_;
  Source source_ = Source::Static;
};

}  // namespace stunt
