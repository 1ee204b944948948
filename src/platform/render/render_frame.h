#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/render/camera_view.h"

namespace engine {

// Everything one frame shows, as plain data: the scene fills it, a renderer draws it, and the
// null renderer and tests read it back.

inline constexpr int kRenderLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

constexpr bool LayerInMask(uint32_t mask, int layer) {
  return layer >= 0 && layer < kRenderLayerCount && (mask >> layer) & 1u;
}

// Unit shapes, centred on the origin: a 1×1×1 box; a sphere of diameter 1; a cylinder and a
// capsule of diameter 1 and height 2 along y; a cone of base diameter 1 and height 1 along y
// (base at y = -0.5); a 10×10 plane in x-z facing +y; a 1×1 quad in x-y facing -z.
enum class PrimitiveShape : uint8_t { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };
inline constexpr int kPrimitiveShapeCount = 7;

enum class FogMode : uint8_t { None, Linear, Exponential, ExponentialSquared };

struct Material {
  Color baseColor = Color::White();  // alpha is used when `transparent`
  Color emission = Color::Black();   // added light; values above 1 glow
  float smoothness = 0.3f;           // 0 matte … 1 polished
  bool unlit = false;                // base colour as is, no light and no shadow
  bool transparent = false;
};

struct MeshInstance {
  PrimitiveShape shape = PrimitiveShape::Box;
  Matrix4x4 model;
  Material material;
  int layer = 0;
  bool castShadows = true;
};

struct Environment {
  Vector3 sunDirection{0.35f, -0.8f, 0.45f};  // the way the light travels
  Color sunColor{1.0f, 0.95f, 0.85f};
  float sunIntensity = 2.2f;
  Color ambientSky{0.45f, 0.55f, 0.7f};
  Color ambientGround{0.25f, 0.22f, 0.2f};
  Color skyTop{0.18f, 0.35f, 0.7f};
  Color skyHorizon{0.7f, 0.8f, 0.9f};
  Color skyBottom{0.35f, 0.35f, 0.38f};
  FogMode fog = FogMode::Linear;
  Color fogColor{0.7f, 0.8f, 0.9f};
  float fogStart = 30.0f;
  float fogEnd = 220.0f;
  float fogDensity = 0.01f;
};

enum class CameraClear : uint8_t { Sky, SolidColor, DepthOnly, Nothing };

// How a camera's picture is finished; quality levels may switch bloom off whatever this says.
struct PostProcessProfile {
  float bloomStrength = 0.6f;  // glow around bright and emissive pixels; 0 turns it off
  float exposure = 1.0f;
  float saturation = 1.0f;     // 1 leaves colours as they are, 0 is grey
  float vignette = 0.0f;       // darkening towards the viewport's corners, 0 … 1
};

struct RenderCamera {
  CameraView view;
  uint32_t cullingMask = kAllLayers;
  int depth = 0;  // lower depths draw first
  CameraClear clear = CameraClear::Sky;
  Color clearColor = Color::Black();
  PostProcessProfile postProcess;
};

enum class ParticleBlend : uint8_t { Additive, Alpha };

struct Particle {
  Vector3 position;
  float size = 1.0f;  // world units across
  Color color;
  float rotation = 0.0f;  // radians about the view axis
};

struct ParticleBatch {
  std::vector<Particle> particles;
  ParticleBlend blend = ParticleBlend::Additive;
  int layer = 0;
};

// --- 2D: canvases on the screen or in the world ---

// Id of a picture handed to the renderer; 0 is the plain white picture.
using ImageId = uint32_t;

enum class FillOrigin : uint8_t { Left, Right };

// A filled (or outlined) rectangle, optionally rounded and showing a picture, cut to
// `fillAmount` of its width from `fillOrigin`. Canvas units: for screen canvases pixels from the
// bottom-left corner of the canvas's viewport; for world canvases the canvas plane's own units.
struct UiRect {
  Rect rect;
  Color color = Color::White();
  ImageId image = 0;
  float fillAmount = 1.0f;
  FillOrigin fillOrigin = FillOrigin::Left;
  float cornerRadius = 0.0f;
  float outlineWidth = 0.0f;  // 0 fills the shape; otherwise only a border this wide is drawn
};

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVerticalAlign : uint8_t { Top, Middle, Bottom };

// UTF-8 text laid on one line inside `rect`.
struct UiText {
  std::string text;
  Rect rect;
  float fontSize = 16.0f;  // canvas units from one line to the next
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool bold = false;
};

using UiCommand = std::variant<UiRect, UiText>;

struct UiDrawList {
  std::vector<UiCommand> commands;  // drawn in order, later on top

  void Add(UiRect rect) { commands.emplace_back(std::move(rect)); }
  void Add(UiText text) { commands.emplace_back(std::move(text)); }
  bool Empty() const { return commands.empty(); }
};

inline constexpr int kFullScreen = -1;

struct ScreenCanvas {
  int camera = kFullScreen;  // index into RenderFrame::cameras, or the whole screen
  int sortOrder = 0;         // lower orders draw first
  UiDrawList list;
};

// A canvas lying in a plane of the world: canvas point (x, y) is `model` × (x, y, 0). Shown by
// every camera whose culling mask holds its layer, hidden behind nearer geometry.
struct WorldCanvas {
  Matrix4x4 model;
  int layer = 0;
  bool depthTest = true;
  UiDrawList list;
};

struct RenderFrame {
  Environment environment;
  std::vector<RenderCamera> cameras;
  std::vector<MeshInstance> meshes;
  std::vector<ParticleBatch> particles;
  std::vector<ScreenCanvas> screenCanvases;
  std::vector<WorldCanvas> worldCanvases;

  // Empties the lists but keeps their storage, so a frame can be refilled without allocating.
  void Clear() {
    cameras.clear();
    meshes.clear();
    particles.clear();
    screenCanvases.clear();
    worldCanvases.clear();
  }
};

}  // namespace engine
