#include "analytics/default_value_table.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace stunt {
namespace {

std::optional<DefaultValue::ValueType> TypeByName(const std::string& name) {
  if (name == "String") return DefaultValue::ValueType::String;
  if (name == "Bool") return DefaultValue::ValueType::Bool;
  if (name == "Long") return DefaultValue::ValueType::Long;
  if (name == "Double") return DefaultValue::ValueType::Double;
  return std::nullopt;
}

// Designers may write a scalar without quotes; it means the same text.
std::optional<std::string> ValueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

}  // namespace

bool ParseDefaultValues(const nlohmann::json& table, std::vector<DefaultValue>& out) {
  if (!table.is_array()) {
    Log::Error("remote_config_defaults: expected an array of {Key, Value, Type}");
    return false;
  }
  for (size_t i = 0; i < table.size(); ++i) {
    const nlohmann::json& entry = table[i];
    const std::string where = "remote_config_defaults[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("Key") || !entry["Key"].is_string()) {
      Log::Warning(where + " has no Key text; skipped");
      continue;
    }
    const std::string key = entry["Key"].get<std::string>();
    const std::optional<std::string> text = entry.contains("Value") ? ValueText(entry["Value"]) : std::nullopt;
    if (!text) {
      Log::Warning(where + " (" + key + ") has no Value text; skipped");
      continue;
    }
    const std::string typeName =
        entry.contains("Type") && entry["Type"].is_string() ? entry["Type"].get<std::string>() : "";
    const std::optional<DefaultValue::ValueType> type = TypeByName(typeName);
    if (!type) {
      Log::Warning(where + " (" + key + ") has an unknown Type '" + typeName + "'; skipped");
      continue;
    }
    out.push_back({key, *text, *type});
  }
  return true;
}

}  // namespace stunt
