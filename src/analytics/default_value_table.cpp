/*
 * Turns a JSON array into typed default entries, checking each entry's key, value and type in that
 * order. The first check that fails logs a warning naming the entry's place and moves on, so one
 * bad entry does not cost the others.
 */
#include "analytics/default_value_table.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace stunt {
namespace {

// Names match exactly, including case: "bool" is not a type.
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
  // Gives the number's JSON text, so an unquoted 30 becomes "30" and 0.5 becomes "0.5".
  if (value.is_number()) return value.dump();
  // Null, arrays and objects have no scalar text.
  return std::nullopt;
}

}  // namespace

bool ParseDefaultValues(const nlohmann::json& table, std::vector<DefaultValue>& out) {
  if (!table.is_array()) {
    Log::Error("remote_config_defaults: expected an array of {Key, Value, Type}");
    return false;
  }
  // Each field is looked up once, and the entry's place is spelled out only
  // for a warning: a table read at start-up is mostly well formed.
  const auto where = [](size_t i) { return "remote_config_defaults[" + std::to_string(i) + "]"; };
  // Counts what is already in the list, because entries are appended and not replaced.
  out.reserve(out.size() + table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const nlohmann::json& entry = table[i];
    const auto field = [&entry](const char* name) -> const nlohmann::json* {
      const auto it = entry.find(name);
      return it == entry.end() ? nullptr : &*it;
    };
    const nlohmann::json* keyNode = entry.is_object() ? field("Key") : nullptr;
    if (!keyNode || !keyNode->is_string()) {
      Log::Warning(where(i) + " has no Key text; skipped");
      continue;
    }
    std::string key = keyNode->get<std::string>();
    const nlohmann::json* valueNode = field("Value");
    std::optional<std::string> text = valueNode ? ValueText(*valueNode) : std::nullopt;
    if (!text) {
      Log::Warning(where(i) + " (" + key + ") has no Value text; skipped");
      continue;
    }
    const nlohmann::json* typeNode = field("Type");
    // A missing or non-text Type becomes an empty name, which matches no type and is therefore
    // reported as unknown below.
    const std::string typeName = typeNode && typeNode->is_string() ? typeNode->get<std::string>() : "";
    const std::optional<DefaultValue::ValueType> type = TypeByName(typeName);
    if (!type) {
      Log::Warning(where(i) + " (" + key + ") has an unknown Type '" + typeName + "'; skipped");
      continue;
    }
    // Key and text are moved only here, after the last warning that could still need the key.
    out.push_back({std::move(key), std::move(*text), *type});
  }
  // True means the table was an array, even if each of its entries was skipped.
  return true;
}

}  // namespace stunt
