/*
 * Creates the settings object and hands its component both pipeline names, the light one as
 * default and the rich one as override, with built-in names as fallbacks.
 */
#include "scenes/render_pipeline_builder.h"

#include "menus/render_pipeline_settings.h"
#include "platform/engine/engine.h"
#include "scenes/game_config.h"

namespace stunt {

void AddRenderPipelineSettings(Engine& engine) {
  auto* settings = engine.CreateObject("RenderSettings")->AddComponent<RenderPipelineSettings>();
  settings->defaultRenderPipelineAsset =
      GameConfig::String("/scene_behaviours/render_pipeline_light", "MobileLightRenderPipeline");
  settings->overrideRenderPipelineAsset =
      GameConfig::String("/scene_behaviours/render_pipeline_rich", "MobileRichRenderPipeline");
}

}  // namespace stunt
