/*
 * Keeps scene builders in a map by name, refusing empty ones on entry, so a builder that Find
 * returns can be called.
 */
#include "platform/engine/scene_catalog.h"

#include "platform/engine/log.h"

namespace stunt {

void SceneCatalog::Add(const std::string& name, Builder builder) {
  if (!builder) {
    Log::Error("SceneCatalog: scene '" + name + "' has no builder");
    return;
  }
  if (Has(name)) Log::Warning("SceneCatalog: scene '" + name + "' registered twice; the last one is kept");
  builders_[name] = std::move(builder);
}

// The pointer leads into the map and survives later Adds; registering the same name again replaces
// the builder behind it.
const SceneCatalog::Builder* SceneCatalog::Find(const std::string& name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneCatalog::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  return names;
}

}  // namespace stunt
