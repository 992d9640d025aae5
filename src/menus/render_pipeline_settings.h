#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// Picks the rendering configuration by the device's memory when the scene
// first runs: the lighter default up to 3100 MB, the richer override above.
class RenderPipelineSettings : public Component {
 public:
  static constexpr int kDefaultUpToMb = 3100;

  const ClassBindings* GetBindings() const override;
  void Start() override;

  // Render-pipeline assets by name.
  std::string defaultRenderPipelineAsset;
  std::string overrideRenderPipelineAsset;
};

}  // namespace stunt
