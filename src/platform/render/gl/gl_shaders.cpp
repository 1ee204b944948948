/*
 * Holds the GLSL bodies for the world, the UI and the finished picture. kMeshFragment,
 * kSkyFragment and both particle stages use names declared in kEnvironment, so its text has to
 * come before theirs in the compiled source. The mesh and shadow vertex stages read the same
 * instance buffer and must agree on its layout. kBrightFragment and kBlurFragment make the glow;
 * kCompositeFragment adds it, tone-maps and encodes to sRGB. SHADOW_TAPS, REFLECTIONS, WIDE_BLOOM
 * and BLOOM need values ahead of the bodies that test them, since GLSL does not read an undefined
 * name in #if as zero.
 */
#include "platform/render/gl/gl_shaders.h"

namespace engine::shaders {

// uSunDir is the way the light travels, so SkyColor compares with its negative; its argument must
// have unit length. Linear fog from 10 to 60 gives (35 - 10) / 50 = 0.5 at distance 35, and the
// 1e-3 floor avoids dividing by zero when start equals end.
const char* const kEnvironment = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode, start, end, density
uniform vec3 uCameraPos;

// Whole powers by multiplying: a software rasteriser's pow is an exp2 and a log2 per pixel.
float Pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

vec3 SkyColor(vec3 d) {
  float h = d.y;
  vec3 c = h >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(clamp(h, 0.0, 1.0)))
                    : mix(uSkyHorizon, uSkyBottom, pow(clamp(-h, 0.0, 1.0), 0.4));
  float s = max(dot(d, -uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  return c + uSunColor * (smoothstep(0.9994, 0.9997, s) * 12.0 + s8 * s8 * s8 * 0.35 + s4 * 0.08);
}

float FogAmount(float distance) {
  int mode = int(uFog.x + 0.5);
  if (mode == 1) return clamp((distance - uFog.y) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);
  if (mode == 2) return 1.0 - exp(-uFog.w * distance);
  if (mode == 3) { float k = uFog.w * distance; return 1.0 - exp(-k * k); }
  return 0.0;
}
)";

// An instance takes six texels: three matrix rows, colour, emission with smoothness in alpha, and
// the unlit flag in x. gl_InstanceID restarts at 0 for each draw, so uInstanceBase selects the
// range: base 10, instance 2 starts at texel 72. The normal shortcut needs perpendicular matrix
// columns of non-zero length. With scale 2 along x, the x part becomes 2 / 4 = 0.5, as an
// inverse-transpose would give; the fragment stage normalises the result.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform samplerBuffer uInstances;
uniform int uInstanceBase;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out float vUnlit;

void main() {
  int base = (uInstanceBase + gl_InstanceID) * 6;
  vec4 r0 = texelFetch(uInstances, base);
  vec4 r1 = texelFetch(uInstances, base + 1);
  vec4 r2 = texelFetch(uInstances, base + 2);
  vec4 p = vec4(aPosition, 1.0);
  vWorld = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  // Inverse-transpose of rotation × scale without a matrix inverse.
  vec3 c0 = vec3(r0.x, r1.x, r2.x), c1 = vec3(r0.y, r1.y, r2.y), c2 = vec3(r0.z, r1.z, r2.z);
  vNormal = c0 * (aNormal.x / dot(c0, c0)) + c1 * (aNormal.y / dot(c1, c1)) + c2 * (aNormal.z / dot(c2, c2));
  vColor = texelFetch(uInstances, base + 3);
  vEmission = texelFetch(uInstances, base + 4);
  vUnlit = texelFetch(uInstances, base + 5).x;
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in float vUnlit;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;
uniform float uShadowTexelWorld;
uniform mat4 uShadowMatrix;
out vec4 fragColor;

float SunVisibility(vec3 N, float ndl) {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  if (uShadows == 0) return 1.0;
  // Sampling a little off the surface, more so at grazing light, keeps curved and
  // faceted sides from shadowing themselves in blotches.
  vec4 p = uShadowMatrix * vec4(vWorld + N * uShadowTexelWorld * (1.0 + 2.0 * (1.0 - ndl)), 1.0);
  vec3 s = p.xyz / p.w * 0.5 + 0.5;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float bias = uShadowTexel * (1.5 + 3.0 * sqrt(1.0 - ndl * ndl) / max(ndl, 0.2));
#if SHADOW_TAPS == 1
  // One filtered comparison: the sampler blends the four nearest texels' results.
  return texture(uShadowMap, vec3(s.xy, s.z - bias));
#elif SHADOW_TAPS == 4
  float sum = 0.0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      sum += texture(uShadowMap, vec3(s.xy + (vec2(x, y) - 0.5) * uShadowTexel, s.z - bias));
  return sum / 4.0;
#else
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel, s.z - bias));
  return sum / 9.0;
#endif
#endif
}

void main() {
  vec3 toCamera = uCameraPos - vWorld;
  float distance = length(toCamera);
  vec3 V = toCamera / max(distance, 1e-4);
  vec3 base = vColor.rgb;
  vec3 color;
  if (vUnlit > 0.5) {
    color = base;
  } else {
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 L = -uSunDir;
    float ndl = max(dot(N, L), 0.0);
    float sun = ndl * SunVisibility(N, ndl);
    float smoothness = clamp(vEmission.a, 0.0, 1.0);
    vec3 hemi = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    float nv = max(dot(N, V), 0.0);
    float fresnel = 0.04 + 0.96 * Pow5(1.0 - nv);
    float reflectivity = fresnel * smoothness * smoothness;
    vec3 H = normalize(L + V);
    float power = exp2(2.0 + 10.0 * smoothness);
    float specular = pow(max(dot(N, H), 0.0), power) * (power + 8.0) / 25.13 * (0.04 + 0.96 * Pow5(1.0 - max(dot(H, V), 0.0)));
#if REFLECTIONS
    vec3 reflection = SkyColor(reflect(-V, N)) * mix(0.35, 1.0, sun);
#else
    // The sky's average in place of its mirror image: the same brightness, without the cost.
    vec3 reflection = mix(uSkyHorizon, uSkyTop, 0.5) * mix(0.35, 1.0, sun);
#endif
    color = base * (hemi + uSunColor * sun) * (1.0 - reflectivity) + uSunColor * specular * sun * smoothness +
            reflection * reflectivity;
  }
  color += vEmission.rgb;
  color = mix(color, uFogColor, FogAmount(distance));
  fragColor = vec4(color, vColor.a);
}
)";

// Repeats the position arithmetic and six-texel stride of kMeshVertex, so a change of instance
// layout must be made in both. Lookups in kMeshFragment line up only if its uShadowMatrix equals
// the uViewProj used here.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform samplerBuffer uInstances;
uniform int uInstanceBase;
uniform mat4 uViewProj;
void main() {
  int base = (uInstanceBase + gl_InstanceID) * 6;
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(texelFetch(uInstances, base), p), dot(texelFetch(uInstances, base + 1), p),
                    dot(texelFetch(uInstances, base + 2), p));
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Depth is written by the fixed pipeline, and the shadow framebuffer has no colour attachment to
// fill.
const char* const kShadowFragment = R"(
void main() {}
)";

// Three vertices without any vertex buffer, at (-1,-1), (3,-1) and (-1,3), cover the whole view
// with one triangle. With z equal to w the depth is exactly 1, so a strict less-than test against
// a buffer cleared to 1 would reject the sky.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the far plane and subtracts the camera position to get the view
// direction. The inverse matrix and uCameraPos must therefore belong to the same camera.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uCameraPos);
  fragColor = vec4(SkyColor(d), 1.0);
}
)";

// The two low bits of the vertex index pick the corner, in triangle-strip order for indices 0 to
// 3, so the attributes have to advance per instance. Size is the full width: 2 puts the corners 1
// unit out along each axis. vUv stays unrotated, as the round falloff does not need the angle.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aRotationAdditive;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out float vAdditive;
out float vFog;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
  float c = cos(aRotationAdditive.x), s = sin(aRotationAdditive.x);
  vec2 r = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * (aPositionSize.w * 0.5);
  vec3 world = aPositionSize.xyz + uCameraRight * r.x + uCameraUp * r.y;
  vUv = corner;
  vColor = aColor;
  vAdditive = aRotationAdditive.y;
  vFog = FogAmount(length(world - uCameraPos));
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vAdditive;
in float vFog;
out vec4 fragColor;
void main() {
  float r2 = dot(vUv, vUv);
  if (r2 >= 1.0) discard;
  float falloff = (1.0 - r2) * (1.0 - r2);
  float alpha = vColor.a * falloff;
  // Premultiplied: additive particles keep a zero alpha, so both kinds share one blend state.
  if (vAdditive > 0.5) {
    fragColor = vec4(vColor.rgb * alpha * (1.0 - vFog), 0.0);
  } else {
    fragColor = vec4(mix(vColor.rgb, uFogColor, vFog) * alpha, alpha);
  }
}
)";

// The five locations and their sizes must match the attribute table in GlUiPass::Init.
const char* const kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // position from the rectangle's centre, half size
layout(location = 4) in vec3 aParams;  // corner radius, outline width, 1 for text
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out vec3 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// For boxes, d is the signed distance to the rounded edge, negative inside. With half size (50,
// 20) and radius 10, the point (50, 0) gives q = (10, -10) and d = 0, hence half coverage. An
// outline keeps only the band within its width inside that edge. Dividing by fwidth keeps the soft
// edge about one pixel wide at any scale.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in vec3 vParams;
uniform sampler2D uImage;
uniform sampler2D uAtlas;
uniform int uEncodeSrgb;
out vec4 fragColor;

vec3 ToSrgb(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
  vec4 color;
  if (vParams.z > 0.5) {
    color = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
  } else {
    color = vColor * texture(uImage, vUv);
    float radius = vParams.x;
    vec2 q = abs(vShape.xy) - (vShape.zw - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float aa = max(fwidth(d), 1e-4);
    float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    if (vParams.y > 0.0) coverage *= clamp(0.5 + (d + vParams.y) / aa, 0.0, 1.0);
    color.a *= coverage;
  }
  if (color.a <= 0.002) discard;
  fragColor = uEncodeSrgb == 1 ? vec4(ToSrgb(color.rgb), color.a) : color;
}
)";

// The same oversized triangle as the sky's; vUv runs from 0 to 1 across the visible part.
const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The soft knee starts 0.5 below the threshold. With threshold 1, brightness 0.5 gives weight 0,
// brightness 1 about 0.125 and brightness 2 gives 0.5. Scaling all channels by one weight keeps
// the hue, and the cap of 40 limits how far one extreme pixel can spread.
const char* const kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
void main() {
  vec3 c = (texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
            texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb) * 0.25;
  float brightness = max(c.r, max(c.g, c.b));
  float knee = 0.5;
  float soft = clamp(brightness - uThreshold + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee + 1e-4);
  float weight = max(soft, brightness - uThreshold) / max(brightness, 1e-4);
  fragColor = vec4(min(c * weight, vec3(40.0)), 1.0);
}
)";

// Blurs along uStep only, so a round blur takes a horizontal and a vertical run. The weights add
// up to 1, which preserves brightness. The offsets fall between texels and rely on the linear
// filter set in GlTargets::MakeColor.
const char* const kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  // Nine-tap Gaussian in five fetches, using bilinear filtering between texel pairs.
  vec3 c = texture(uSource, vUv).rgb * 0.2270270;
  c += texture(uSource, vUv + uStep * 1.3846154).rgb * 0.3162162;
  c += texture(uSource, vUv - uStep * 1.3846154).rgb * 0.3162162;
  c += texture(uSource, vUv + uStep * 3.2307692).rgb * 0.0702703;
  c += texture(uSource, vUv - uStep * 3.2307692).rgb * 0.0702703;
  fragColor = vec4(c, 1.0);
}
)";

// uv addresses the whole picture, while vUv spans one camera's viewport and so centres the
// vignette on each view. Exposure and vignette act before the curve, on linear light. The noise is
// at most half of one 8-bit step either way.
const char* const kCompositeFragment = R"(
in vec2 vUv;  // across the camera's viewport
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uBloomWide;
uniform vec2 uScreenSize;
uniform float uBloomStrength;
uniform float uExposure;
uniform float uSaturation;
uniform float uVignette;
out vec4 fragColor;

vec3 Tonemap(vec3 x) {
  // A filmic curve fitted to the usual cinema response: soft shoulder, slight toe.
  const float a = 2.51, b = 0.03, c = 2.43, d = 0.59, e = 0.14;
  return clamp((x * (a * x + b)) / (x * (c * x + d) + e), 0.0, 1.0);
}

vec3 ToSrgb(vec3 c) {
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
  vec2 uv = gl_FragCoord.xy / uScreenSize;
  // The scene is exactly this picture's size: no filtering needed.
  vec3 hdr = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#if WIDE_BLOOM
  hdr += (texture(uBloom, uv).rgb * 0.6 + texture(uBloomWide, uv).rgb * 0.4) * uBloomStrength;
#elif BLOOM
  hdr += texture(uBloom, uv).rgb * uBloomStrength;
#endif
  hdr *= uExposure;
  vec2 centred = vUv - 0.5;
  hdr *= 1.0 - uVignette * smoothstep(0.2, 0.75, length(centred * vec2(1.0, 0.8)));
  // Saturation after the curve, so that glowing highlights stay white-hot.
  vec3 mapped = Tonemap(hdr);
  float luma = dot(mapped, vec3(0.2126, 0.7152, 0.0722));
  vec3 ldr = ToSrgb(clamp(mix(vec3(luma), mapped, uSaturation), 0.0, 1.0));
  // Breaks up banding in the sky gradient.
  uvec2 p = uvec2(gl_FragCoord.xy);
  uint h = p.x * 1664525u + p.y * 1013904223u;
  h ^= h >> 15u;
  h *= 2246822519u;
  h ^= h >> 13u;
  float noise = float(h & 1023u) / 1023.0 - 0.5;
  fragColor = vec4(ldr + noise / 255.0, 1.0);
}
)";

}  // namespace engine::shaders
