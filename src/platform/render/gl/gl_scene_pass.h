#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/gl/gl_frame_setup.h"
#include "platform/render/gl/gl_mesh_library.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_targets.h"
#include "platform/render/quality.h"
#include "platform/render/render_frame.h"
#include "platform/base/result.h"

namespace engine {

// The lit meshes, their sun shadow and the sky. All instance data of a frame (every camera's
// visible set and the shadow casters) goes up to the GPU in one buffer; each camera then draws
// one instanced call per shape.
class GlScenePass {
 public:
  explicit GlScenePass(const GlApi& gl);
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  Result<void> Init();
  // A quality without a shadow map size draws no sun shadows.
  void Prepare(const RenderFrame& frame, const std::vector<GlCameraSetup>& cameras, const QualitySettings& quality);
  // Draws the casters into the shadow map; returns the number of draw calls.
  int RenderShadows(GlTargets& targets, const Environment& environment);
  int DrawSky(const GlCameraSetup& camera, const Environment& environment);
  int DrawOpaque(size_t camera_slot, const GlCameraSetup& camera, const Environment& environment, GLuint shadow_texture);
  int DrawTransparent(size_t camera_slot, const GlCameraSetup& camera, const Environment& environment,
                      GLuint shadow_texture);
  int MeshesDrawn(size_t camera_slot) const;

 private:
  struct DrawRange {
    PrimitiveShape shape;
    int first;
    int count;
  };
  struct CameraDraws {
    std::vector<DrawRange> opaque;
    std::vector<DrawRange> transparent;
  };

  void AppendInstance(const MeshInstance& mesh);
  void AppendGrouped(const RenderFrame& frame, const std::vector<uint32_t>& indices, std::vector<DrawRange>& out);
  void AppendSorted(const RenderFrame& frame, std::vector<uint32_t>& indices, const Vector3& eye,
                    std::vector<DrawRange>& out);
  void ComputeShadowMatrix(const RenderFrame& frame, int map_size);
  int DrawRanges(const std::vector<DrawRange>& ranges, const GlProgram& program);
  void UseMeshProgram(const GlCameraSetup& camera, const Environment& environment, GLuint shadow_texture);
  // The lit mesh shader for a quality's shadow filter and reflections, built on first use.
  Result<const GlProgram*> LitProgram(const QualitySettings& quality);

  const GlApi& gl_;
  GlMeshLibrary meshes_;
  std::map<int, std::unique_ptr<GlProgram>> lit_;
  const GlProgram* current_lit_ = nullptr;
  std::set<int> broken_lit_;
  std::set<std::string> broken_lit_logged_;
  GlProgram shadow_, sky_;
  GLuint instance_buffer_ = 0, instance_texture_ = 0, empty_vao_ = 0;
  std::vector<float> instance_data_;
  std::vector<CameraDraws> camera_draws_;
  std::vector<DrawRange> shadow_draws_;
  std::vector<uint32_t> scratch_;
  Matrix4x4 shadow_matrix_;
  bool shadows_ = false;
  float shadow_texel_ = 0.0f;
  float shadow_texel_world_ = 0.0f;
};

}  // namespace engine
