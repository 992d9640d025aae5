#pragma once

namespace stunt {

class Engine;

// The scene's "RenderSettings" object: it picks the rendering configuration by
// the device's memory when the scene first runs, from the configuration's
// "/scene_behaviours/render_pipeline_light" (small devices) and
// "/scene_behaviours/render_pipeline_rich".
void AddRenderPipelineSettings(Engine& engine);

}  // namespace stunt
