#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace stunt {

class Engine;

// Scenes by name: each name maps to the code that builds its objects.
class SceneCatalog {
 public:
  using Builder = std::function<void(Engine&)>;

  void Add(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }
  const Builder* Find(const std::string& name) const;
  std::vector<std::string> Names() const;
  size_t Size() const { return builders_.size(); }

 private:
  std::map<std::string, Builder> builders_;
};

}  // namespace stunt
