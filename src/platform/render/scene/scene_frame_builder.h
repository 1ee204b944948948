#pragma once

#include <vector>

#include "platform/core/transform.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/render_frame.h"

namespace engine {

class Camera;
class RenderService;

// Refills `frame` from what the service's scenes show now: a camera per enabled camera (with
// its Camera component at the same index in `frameCameras`), a mesh per enabled mesh renderer
// on an active object, a particle batch per effect with live particles, the first enabled
// environment. Canvases are left empty for the frame contributors. Storage is kept from frame
// to frame.
void BuildSceneFrame(const RenderService& service, RenderFrame& frame, std::vector<const Camera*>& frameCameras);

RenderCamera ToRenderCamera(const Camera& camera);

// The object's placement in the world as one matrix: the parents' positions, rotations and
// scales applied as Transform composes them.
Matrix4x4 LocalToWorldMatrix(const Transform& transform);

}  // namespace engine
