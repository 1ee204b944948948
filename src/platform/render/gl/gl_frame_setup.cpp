/*
 * Prepares what a frame needs before drawing: SetUpCameras works out the pixel area and matrices
 * of each camera in draw order, and ApplyEnvironment passes sky, sun and fog values to a shader
 * program.
 */
#include "platform/render/gl/gl_frame_setup.h"

#include "platform/render/visibility.h"

namespace engine {

std::vector<GlCameraSetup> SetUpCameras(const std::vector<RenderCamera>& cameras, int width, int height) {
  std::vector<GlCameraSetup> setups;
  for (const uint32_t index : CameraDrawOrder(cameras)) {
    const RenderCamera& camera = cameras[index];
    GlCameraSetup s;
    // Points into the caller's vector, which must outlive the setups and not reallocate.
    s.camera = &camera;
    s.index = static_cast<int>(index);
    s.pixels = ViewportPixels(camera.view.viewport, width, height);
    // Skipping empty areas also prevents a division by zero below; index still gives the camera's
    // place in the input.
    if (s.pixels.width <= 0 || s.pixels.height <= 0) continue;
    s.aspect = static_cast<float>(s.pixels.width) / static_cast<float>(s.pixels.height);
    s.view = ViewMatrix(camera.view);
    s.projection = ProjectionMatrix(camera.view, s.aspect);
    s.viewProjection = s.projection * s.view;
    setups.push_back(s);
  }
  return setups;
}

void ApplyEnvironment(const GlProgram& program, const Environment& e, const Vector3& camera_position) {
  program.Set("uSkyTop", e.skyTop);
  program.Set("uSkyHorizon", e.skyHorizon);
  program.Set("uSkyBottom", e.skyBottom);
  program.Set("uSunDir", e.sunDirection.Normalized());
  const float i = e.sunIntensity;
  // Intensity is multiplied in here, so the shader receives one ready colour.
  program.Set("uSunColor", Color{e.sunColor.r * i, e.sunColor.g * i, e.sunColor.b * i});
  program.Set("uFogColor", e.fogColor);
  program.Set4("uFog", Color{static_cast<float>(e.fog), e.fogStart, e.fogEnd, e.fogDensity});
  program.Set("uCameraPos", camera_position);
}

}  // namespace engine
