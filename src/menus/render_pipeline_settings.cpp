/*
 * Compares the device's memory with a limit once, at Start, and hands the device the name of one
 * of two configured assets. Without a name for the chosen side it logs an error and changes
 * nothing.
 */
#include "menus/render_pipeline_settings.h"

#include "platform/device/device.h"
#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* RenderPipelineSettings::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("RenderPipelineSettings")
          .Field("defaultRenderPipelineAsset", &RenderPipelineSettings::defaultRenderPipelineAsset)
          .Field("overrideRenderPipelineAsset", &RenderPipelineSettings::overrideRenderPipelineAsset);
  return &bindings;
}

void RenderPipelineSettings::Start() {
  Device& device = Device::Installed();
  // The limit itself counts as small: 3100 MB takes the default asset, 3101 MB the override.
  const bool small = device.SystemMemorySizeMb() <= kDefaultUpToMb;
  const std::string& chosen = small ? defaultRenderPipelineAsset : overrideRenderPipelineAsset;
  if (chosen.empty()) {
    Log::Error("RenderPipelineSettings on '" + gameObject()->name() + "': no " + (small ? "default" : "override") +
               " render pipeline asset; the graphics settings are left as they are");
    return;
  }
  // The device's one setting is both the graphics default and the current quality level's.
  device.SetRenderPipeline(chosen);
}

}  // namespace stunt
