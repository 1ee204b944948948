/*
 * Draws the meshes, their shadow map and the sky from instance data gathered once per frame. After
 * Init, Prepare picks the shader variant, sorts the meshes into draw ranges per camera and for the
 * shadows, and uploads their instances to one texture buffer. RenderShadows and the per-camera
 * draws then only replay those ranges, so they depend on the latest Prepare and on slots that
 * match its camera vector. Opaque meshes come before the sky, and transparent ones after it, since
 * they blend over what is already there.
 */
#include "platform/render/gl/gl_scene_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/visibility.h"

namespace engine {
namespace {

constexpr int kFloatsPerInstance = 24;  // six RGBA texels, as the mesh shader reads them

}  // namespace

GlScenePass::GlScenePass(const GlApi& gl) : gl_(gl), meshes_(gl) {}

GlScenePass::~GlScenePass() {
  if (instance_texture_) gl_.DeleteTextures(1, &instance_texture_);
  if (instance_buffer_) gl_.DeleteBuffers(1, &instance_buffer_);
  if (empty_vao_) gl_.DeleteVertexArrays(1, &empty_vao_);
}

Result<void> GlScenePass::Init() {
  // Fails Init if the default variant does not build, because Prepare falls back to this program
  // when another variant fails.
  if (auto lit = LitProgram(SettingsForQuality(kDefaultQualityLevel)); !lit) return lit.error();
  if (auto built = shadow_.Build(gl_, "shadow", nullptr, shaders::kShadowVertex, shaders::kShadowFragment); !built) {
    return built;
  }
  if (auto built = sky_.Build(gl_, "sky", shaders::kEnvironment, shaders::kSkyVertex, shaders::kSkyFragment); !built) {
    return built;
  }
  gl_.GenBuffers(1, &instance_buffer_);
  gl_.BindBuffer(GL_TEXTURE_BUFFER, instance_buffer_);
  // Room for 4 instances of 96 bytes until Prepare resizes it. The texture refers to the buffer
  // object, so later uploads need no new TexBuffer call.
  gl_.BufferData(GL_TEXTURE_BUFFER, 16 * kFloatsPerInstance, nullptr, GL_STREAM_DRAW);
  gl_.GenTextures(1, &instance_texture_);
  gl_.BindTexture(GL_TEXTURE_BUFFER, instance_texture_);
  gl_.TexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, instance_buffer_);
  gl_.GenVertexArrays(1, &empty_vao_);
  return {};
}

// Stores the upper three rows of the model matrix; the bottom one, 0 0 0 1 in an affine transform,
// is left out. An opaque material gets alpha 1 whatever its colour says.
void GlScenePass::AppendInstance(const MeshInstance& mesh) {
  const Matrix4x4& m = mesh.model;
  const Material& material = mesh.material;
  const float alpha = material.transparent ? material.baseColor.a : 1.0f;
  const float texels[kFloatsPerInstance] = {
      m.At(0, 0), m.At(0, 1), m.At(0, 2), m.At(0, 3),  //
      m.At(1, 0), m.At(1, 1), m.At(1, 2), m.At(1, 3),  //
      m.At(2, 0), m.At(2, 1), m.At(2, 2), m.At(2, 3),  //
      material.baseColor.r, material.baseColor.g, material.baseColor.b, alpha,
      material.emission.r, material.emission.g, material.emission.b, material.smoothness,
      material.unlit ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  instance_data_.insert(instance_data_.end(), std::begin(texels), std::end(texels));
}

// Scans the indices once per shape, so that the instances of a shape lie side by side and need one
// draw. This gives up the incoming order, which is fine for opaque meshes and shadow casters
// because the depth test decides what is in front.
void GlScenePass::AppendGrouped(const RenderFrame& frame, const std::vector<uint32_t>& indices,
                                std::vector<DrawRange>& out) {
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    const auto shape = static_cast<PrimitiveShape>(s);
    const int first = static_cast<int>(instance_data_.size() / kFloatsPerInstance);
    for (const uint32_t i : indices) {
      if (frame.meshes[i].shape == shape) AppendInstance(frame.meshes[i]);
    }
    const int count = static_cast<int>(instance_data_.size() / kFloatsPerInstance) - first;
    if (count > 0) out.push_back({shape, first, count});
  }
}

void GlScenePass::AppendSorted(const RenderFrame& frame, std::vector<uint32_t>& indices, const Vector3& eye,
                               std::vector<DrawRange>& out) {
  // Far to near, so that blending composes correctly; neighbours of one shape share a draw.
  std::sort(indices.begin(), indices.end(), [&](uint32_t a, uint32_t b) {
    return (frame.meshes[a].model.GetPosition() - eye).SqrMagnitude() >
           (frame.meshes[b].model.GetPosition() - eye).SqrMagnitude();
  });
  // Only consecutive equal shapes merge, which keeps the depth order: A, A, B, A give three draws
  // with counts 2, 1 and 1. The caller passes an empty out, so the first mesh cannot join an
  // unrelated range.
  for (const uint32_t i : indices) {
    const int slot = static_cast<int>(instance_data_.size() / kFloatsPerInstance);
    AppendInstance(frame.meshes[i]);
    if (!out.empty() && out.back().shape == frame.meshes[i].shape) {
      ++out.back().count;
    } else {
      out.push_back({frame.meshes[i].shape, slot, 1});
    }
  }
}

Result<const GlProgram*> GlScenePass::LitProgram(const QualitySettings& quality) {
  const int taps = quality.shadowMapSize > 0 ? quality.shadowTaps : 0;
  // Packs both options into one number: 4 taps give 8 without reflections and 9 with them. Without
  // a shadow map taps is 0, so such settings share a variant whatever their shadowTaps.
  const int key = taps * 2 + (quality.reflections ? 1 : 0);
  if (broken_lit_.contains(key)) return Error("the mesh shader for this quality did not build");
  auto& slot = lit_[key];
  if (!slot) {
    auto program = std::make_unique<GlProgram>();
    const std::string defines = "#define SHADOW_TAPS " + std::to_string(taps) + "\n#define REFLECTIONS " +
                                (quality.reflections ? "1" : "0") + "\n" + shaders::kEnvironment;
    if (auto built = program->Build(gl_, "mesh", defines.c_str(), shaders::kMeshVertex, shaders::kMeshFragment); !built) {
      // The lookup above has already inserted an empty entry, which is removed; broken_lit_ then
      // keeps later frames from compiling the same variant again.
      lit_.erase(key);
      broken_lit_.insert(key);
      return built.error();
    }
    slot = std::move(program);
  }
  return slot.get();
}

void GlScenePass::Prepare(const RenderFrame& frame, const std::vector<GlCameraSetup>& cameras,
                          const QualitySettings& quality) {
  const int shadow_map_size = quality.shadowMapSize;
  const bool shadows = shadow_map_size > 0;
  // A variant that does not build (it never should: the default one did) is logged once and
  // drawn with the default's shader.
  if (auto lit = LitProgram(quality)) {
    current_lit_ = *lit;
  } else {
    if (!broken_lit_logged_.contains(lit.error().message())) {
      Log::Error(lit.error().message());
      broken_lit_logged_.insert(lit.error().message());
    }
    if (auto fallback = LitProgram(SettingsForQuality(kDefaultQualityLevel))) current_lit_ = *fallback;
  }
  meshes_.EnsureDetail(quality.meshDetail);
  // One array collects the instances of the whole frame: each camera's opaque meshes, then its
  // transparent ones, and the shadow casters last. A mesh seen by two cameras is stored once for
  // each.
  instance_data_.clear();
  camera_draws_.assign(cameras.size(), {});
  std::vector<uint32_t> opaque, transparent;
  for (size_t c = 0; c < cameras.size(); ++c) {
    SelectVisibleMeshes(frame.meshes, *cameras[c].camera, cameras[c].aspect, scratch_);
    opaque.clear();
    transparent.clear();
    for (const uint32_t i : scratch_) (frame.meshes[i].material.transparent ? transparent : opaque).push_back(i);
    AppendGrouped(frame, opaque, camera_draws_[c].opaque);
    AppendSorted(frame, transparent, cameras[c].camera->view.position, camera_draws_[c].transparent);
  }
  shadow_draws_.clear();
  shadows_ = shadows;
  if (shadows) {
    // Casters come from the whole frame and not from the visible lists, as a mesh out of view can
    // still throw a shadow into it.
    scratch_.clear();
    for (size_t i = 0; i < frame.meshes.size(); ++i) {
      const MeshInstance& mesh = frame.meshes[i];
      if (mesh.castShadows && !mesh.material.unlit && !mesh.material.transparent) scratch_.push_back(static_cast<uint32_t>(i));
    }
    AppendGrouped(frame, scratch_, shadow_draws_);
  }
  gl_.BindBuffer(GL_TEXTURE_BUFFER, instance_buffer_);
  // At least 4 floats, one RGBA32F texel, so the buffer never has size zero; null then avoids
  // reading from the empty array.
  gl_.BufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(instance_data_.size(), 4) * sizeof(float)),
                 instance_data_.empty() ? nullptr : instance_data_.data(), GL_STREAM_DRAW);
  if (shadows) ComputeShadowMatrix(frame, shadow_map_size);
}

void GlScenePass::ComputeShadowMatrix(const RenderFrame& frame, int map_size) {
  // One map over every caster of the arena, so split-screen cameras share it. The box is
  // rounded up and snapped to texels so that moving drones do not make shadow edges crawl.
  Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (const MeshInstance& mesh : frame.meshes) {
    if (!mesh.castShadows || mesh.shape == PrimitiveShape::Plane) continue;
    const BoundingSphere b = MeshBounds(mesh);
    low = Min(low, b.center - Vector3::One() * b.radius);
    high = Max(high, b.center + Vector3::One() * b.radius);
  }
  // Without casters the bounds are still inverted, 1e30 against -1e30, so the box collapses to the
  // origin.
  if (low.x > high.x) low = high = Vector3::Zero();
  const Vector3 centre = (low + high) * 0.5f;
  // Half the box diagonal, rounded up to a multiple of 4 and capped at 200: 10 gives ceil(2.501) ×
  // 4 = 12. The 1e-3 turns an empty box into 4, which keeps step above zero for the divisions
  // below.
  const float radius = std::min(200.0f, std::ceil(((high - low) * 0.5f).Magnitude() / 4.0f + 1e-3f) * 4.0f);
  // The up vector must not be parallel to the sun direction, so a nearly vertical sun uses
  // Forward.
  const Quaternion light = Quaternion::LookRotation(frame.environment.sunDirection.Normalized(),
                                                    std::fabs(frame.environment.sunDirection.Normalized().y) > 0.99f
                                                        ? Vector3::Forward()
                                                        : Vector3::Up());
  const Matrix4x4 view = Matrix4x4::Rotate(light.Inverse());
  Vector3 c = view.MultiplyPoint3x4(centre);
  shadow_texel_ = 1.0f / static_cast<float>(map_size);
  const float step = 2.0f * radius / static_cast<float>(map_size);
  shadow_texel_world_ = step;
  // With radius 12 and a 2048 map, step is 24 / 2048 ≈ 0.0117, and a centre at 1.0 snaps to 85
  // steps, about 0.996.
  c.x = std::round(c.x / step) * step;
  c.y = std::round(c.y / step) * step;
  shadow_matrix_ = Matrix4x4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius * 2.0f,
                                           c.z + radius * 2.0f) *
                   view;
}

int GlScenePass::RenderShadows(GlTargets& targets, const Environment&) {
  if (!shadows_ || !targets.shadowFramebuffer()) return 0;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, targets.shadowFramebuffer());
  gl_.Viewport(0, 0, targets.shadowSize(), targets.shadowSize());
  gl_.Disable(GL_SCISSOR_TEST);
  // A depth clear obeys the mask and the scissor, so both are set before it.
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_DEPTH_BUFFER_BIT);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  gl_.Enable(GL_POLYGON_OFFSET_FILL);
  gl_.PolygonOffset(1.5f, 2.0f);
  shadow_.Use();
  shadow_.Set("uViewProj", shadow_matrix_);
  const int draws = DrawRanges(shadow_draws_, shadow_);
  gl_.Disable(GL_POLYGON_OFFSET_FILL);
  return draws;
}

int GlScenePass::DrawSky(const GlCameraSetup& camera, const Environment& environment) {
  // On the far plane, behind everything drawn before it.
  gl_.Enable(GL_DEPTH_TEST);
  // GL_LESS would reject the sky where the buffer still holds the far depth. It is restored below
  // because DrawTransparent does not set the function itself.
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  sky_.Use();
  ApplyEnvironment(sky_, environment, camera.camera->view.position);
  sky_.Set("uInverseViewProj", camera.viewProjection.Inverse());
  gl_.BindVertexArray(empty_vao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.DepthFunc(GL_LESS);
  gl_.DepthMask(GL_TRUE);
  return 1;
}

void GlScenePass::UseMeshProgram(const GlCameraSetup& camera, const Environment& environment, GLuint shadow_texture) {
  const GlProgram& lit = *current_lit_;
  lit.Use();
  ApplyEnvironment(lit, environment, camera.camera->view.position);
  lit.Set("uViewProj", camera.viewProjection);
  lit.Set("uAmbientSky", environment.ambientSky);
  lit.Set("uAmbientGround", environment.ambientGround);
  lit.Set("uShadowMatrix", shadow_matrix_);
  lit.Set("uShadows", shadows_ && shadow_texture ? 1 : 0);
  lit.Set("uShadowTexel", shadow_texel_);
  lit.Set("uShadowTexelWorld", shadow_texel_world_);
  lit.Set("uInstances", 0);
  lit.Set("uShadowMap", 1);
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, shadow_texture);
}

int GlScenePass::DrawRanges(const std::vector<DrawRange>& ranges, const GlProgram& program) {
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_BUFFER, instance_texture_);
  program.Set("uInstances", 0);
  meshes_.Bind();
  // The game's frame is left-handed and the projection keeps it so: outward faces, wound
  // counter-clockwise in world terms, appear clockwise on screen.
  gl_.FrontFace(GL_CW);
  for (const DrawRange& r : ranges) {
    // Instance numbers start at 0 in each draw, so the shader is told where this range begins in
    // the shared buffer.
    program.Set("uInstanceBase", r.first);
    meshes_.DrawInstanced(r.shape, r.count);
  }
  return static_cast<int>(ranges.size());
}

int GlScenePass::DrawOpaque(size_t slot, const GlCameraSetup& camera, const Environment& environment,
                            GLuint shadow_texture) {
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LESS);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  UseMeshProgram(camera, environment, shadow_texture);
  return DrawRanges(camera_draws_[slot].opaque, *current_lit_);
}

int GlScenePass::DrawTransparent(size_t slot, const GlCameraSetup& camera, const Environment& environment,
                                 GLuint shadow_texture) {
  if (camera_draws_[slot].transparent.empty()) return 0;
  gl_.Enable(GL_DEPTH_TEST);
  // Depth is tested but not written: opaque meshes hide these, while they do not cut each other
  // out.
  gl_.DepthMask(GL_FALSE);
  gl_.Enable(GL_BLEND);
  // Alpha takes a source factor of ONE so that an opaque destination stays opaque: 0.5 + 1 × 0.5 =
  // 1, where SRC_ALPHA would give 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.Disable(GL_CULL_FACE);
  UseMeshProgram(camera, environment, shadow_texture);
  const int draws = DrawRanges(camera_draws_[slot].transparent, *current_lit_);
  gl_.DepthMask(GL_TRUE);
  return draws;
}

// Adds up instances, not draw calls, and leaves out the shadow casters: ranges of 2 and 3 give 5.
int GlScenePass::MeshesDrawn(size_t slot) const {
  int total = 0;
  for (const DrawRange& r : camera_draws_[slot].opaque) total += r.count;
  for (const DrawRange& r : camera_draws_[slot].transparent) total += r.count;
  return total;
}

}  // namespace engine
