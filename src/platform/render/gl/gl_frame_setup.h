#pragma once

#include <vector>

#include "platform/render/camera_view.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/render_frame.h"

namespace engine {

// One camera of the frame, resolved to pixels and matrices.
struct GlCameraSetup {
  const RenderCamera* camera = nullptr;
  int index = 0;  // in RenderFrame::cameras
  PixelRect pixels;
  float aspect = 1.0f;
  Matrix4x4 view;
  Matrix4x4 projection;
  Matrix4x4 viewProjection;
};

std::vector<GlCameraSetup> SetUpCameras(const std::vector<RenderCamera>& cameras, int width, int height);

// Sky, sun and fog uniforms of the shared environment chunk.
void ApplyEnvironment(const GlProgram& program, const Environment& environment, const Vector3& camera_position);

}  // namespace engine
