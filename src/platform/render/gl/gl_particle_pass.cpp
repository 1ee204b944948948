/*
 * Draws billboards from one streamed instance buffer that holds a separate depth-sorted slice for
 * each camera. After Init has built the program and the vertex array, Prepare culls and sorts the
 * particles per camera, fills data_ and uploads it; Draw then renders one camera's slice. The slot
 * given to Draw is the camera's index in the vector of the latest Prepare, and ranges_ links the
 * two.
 */
#include "platform/render/gl/gl_particle_pass.h"

#include <algorithm>

#include "platform/render/gl/gl_shaders.h"

namespace engine {
namespace {

// Must match the values inserted per particle in Prepare and the 4 + 4 + 2 attribute split in
// Draw.
constexpr int kFloatsPerParticle = 10;

}  // namespace

GlParticlePass::~GlParticlePass() {
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (buffer_) gl_.DeleteBuffers(1, &buffer_);
}

Result<void> GlParticlePass::Init() {
  if (auto built = program_.Build(gl_, "particles", shaders::kEnvironment, shaders::kParticleVertex,
                                  shaders::kParticleFragment);
      !built) {
    return built;
  }
  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &buffer_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  for (GLuint a = 0; a < 3; ++a) {
    gl_.EnableVertexAttribArray(a);
    // Advances the attribute once per particle, so the four corners of a quad read the same
    // values. The pointers are set in Draw.
    gl_.VertexAttribDivisor(a, 1);
  }
  gl_.BindVertexArray(0);
  return {};
}

void GlParticlePass::Prepare(const RenderFrame& frame, const std::vector<GlCameraSetup>& cameras) {
  data_.clear();
  ranges_.assign(cameras.size(), {});
  for (size_t c = 0; c < cameras.size(); ++c) {
    const CameraView& view = cameras[c].camera->view;
    const Vector3 forward = view.Forward();
    sorted_.clear();
    for (const ParticleBatch& batch : frame.particles) {
      if (!LayerInMask(cameras[c].camera->cullingMask, batch.layer)) continue;
      const bool additive = batch.blend == ParticleBlend::Additive;
      for (const Particle& p : batch.particles) {
        const float depth = Dot(p.position - view.position, forward);
        // The near limit is relaxed by the particle's size, as a billboard can reach past its
        // centre: nearClip 0.3 and size 0.5 keep depths from -0.2.
        if (depth < view.nearClip - p.size || depth > view.farClip) continue;
        sorted_.push_back({depth, &p, additive});
      }
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Sortable& a, const Sortable& b) { return a.depth > b.depth; });
    ranges_[c] = {static_cast<int>(data_.size() / kFloatsPerParticle), static_cast<int>(sorted_.size())};
    for (const Sortable& s : sorted_) {
      const Particle& p = *s.particle;
      data_.insert(data_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b,
                                 p.color.a, p.rotation, s.additive ? 1.0f : 0.0f});
    }
  }
  // Every range has a count of 0 here, so Draw returns before it touches the buffer.
  if (data_.empty()) return;
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
}

int GlParticlePass::Draw(size_t slot, const GlCameraSetup& camera, const Environment& environment) {
  const Range& range = ranges_[slot];
  if (range.count == 0) return 0;
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  // Gives source + destination × (1 - alpha): over 0.4, a source of 0.5 yields 0.9 with alpha 0
  // and 0.5 with alpha 1, so both blend kinds can stay interleaved in depth order.
  gl_.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  ApplyEnvironment(program_, environment, camera.camera->view.position);
  program_.Set("uViewProj", camera.viewProjection);
  program_.Set("uCameraRight", camera.camera->view.Right());
  program_.Set("uCameraUp", camera.camera->view.Up());
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  // GL 3.3 has no base instance, so the attributes are pointed at this camera's slice.
  const size_t stride = kFloatsPerParticle * sizeof(float);
  // In bytes: with 3 particles in earlier slices, first is 3 and base is 3 × 40 = 120.
  const size_t base = static_cast<size_t>(range.first) * stride;
  gl_.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<const void*>(base));
  gl_.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(base + 4 * sizeof(float)));
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(base + 8 * sizeof(float)));
  gl_.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, range.count);
  // Depth clears obey the mask as well, so it is not left off for later passes.
  gl_.DepthMask(GL_TRUE);
  return 1;
}

}  // namespace engine
