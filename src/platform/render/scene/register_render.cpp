/*
 * Tells the component registry how the render components are written in content: a text name for
 * each type or enumerator, and a text name with a member pointer for each field.
 * RegisterRenderComponents is the single way in and runs one helper per subject. Inside a helper
 * the enumerations and records are registered ahead of the component whose fields use them.
 */
#include "platform/render/scene/register_render.h"

#include "platform/core/content/component_registry.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/post_processing_behaviour.h"
#include "platform/render/scene/scene_environment.h"

namespace engine {
namespace {

void RegisterCamera(ComponentRegistry& registry) {
  // The names are tied to plain numbers and not to the enumerators, so the compiler does not
  // notice if CameraClear is reordered; its values and these pairs must be changed together.
  registry.RegisterEnum<CameraClear>({{{"Sky", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3}}});
  registry.Register<Camera>("Camera", [](RecordFields<Camera>& f) {
    // Content refers to the quoted names, while the compiler checks the member pointers. Renaming
    // a C++ member therefore leaves existing content valid as long as the string stays the same.
    f.Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("rect", &Camera::rect)
        .Add("cullingMask", &Camera::cullingMask)
        .Add("depth", &Camera::depth)
        .Add("clearFlags", &Camera::clearFlags)
        .Add("backgroundColor", &Camera::backgroundColor);
  });
}

void RegisterPostProcessing(ComponentRegistry& registry) {
  // The profile is registered as a record because the component holds it whole: its four values
  // sit inside the one field `profile`, not beside it.
  registry.RegisterRecord<PostProcessProfile>([](RecordFields<PostProcessProfile>& f) {
    f.Add("bloomStrength", &PostProcessProfile::bloomStrength)
        .Add("exposure", &PostProcessProfile::exposure)
        .Add("saturation", &PostProcessProfile::saturation)
        .Add("vignette", &PostProcessProfile::vignette);
  });
  registry.Register<PostProcessingBehaviour>("PostProcessingBehaviour", [](RecordFields<PostProcessingBehaviour>& f) {
    f.Add("profile", &PostProcessingBehaviour::profile);
  });
}

void RegisterMeshes(ComponentRegistry& registry) {
  // A new shape needs its own pair here before content can name it, with the number its enumerator
  // has.
  registry.RegisterEnum<PrimitiveShape>(
      {{{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3}, {"Cone", 4}, {"Plane", 5}, {"Quad", 6}}});
  // Material is a plain value inside MeshRenderer, so it is a record without a component name of
  // its own.
  registry.RegisterRecord<Material>([](RecordFields<Material>& f) {
    f.Add("baseColor", &Material::baseColor)
        .Add("emission", &Material::emission)
        .Add("smoothness", &Material::smoothness)
        .Add("unlit", &Material::unlit)
        .Add("transparent", &Material::transparent);
  });
  registry.Register<MeshRenderer>("MeshRenderer", [](RecordFields<MeshRenderer>& f) {
    f.Add("shape", &MeshRenderer::shape).Add("material", &MeshRenderer::material).Add("castShadows", &MeshRenderer::castShadows);
  });
}

void RegisterParticles(ComponentRegistry& registry) {
  // The four registrations here build on each other: the blend mode and the bursts are fields of
  // the emitter settings, which are in turn a field of the component.
  registry.RegisterEnum<ParticleBlend>({{{"Additive", 0}, {"Alpha", 1}}});
  registry.RegisterRecord<ParticleBurst>([](RecordFields<ParticleBurst>& f) {
    // The range travels with the field: a burst count belongs between 0 and 10000, a tenth of the
    // upper bound of maxParticles below.
    f.Add("time", &ParticleBurst::time, kDurationRange).Add("count", &ParticleBurst::count, Range<int>{0, 10000});
  });
  registry.RegisterRecord<ParticleEmitterSettings>([](RecordFields<ParticleEmitterSettings>& f) {
    using S = ParticleEmitterSettings;
    // Ranges are given for the rate, the duration, the particle limit and both lifetimes; the
    // other fields are registered without one. The particle limit ends at 100000 per effect, so an
    // effect at that limit holds as many particles as ten of the largest bursts.
    f.Add("rate", &S::rate, Range<float>{0.0f, 10000.0f})
        .Add("bursts", &S::bursts)
        .Add("duration", &S::duration, kDurationRange)
        .Add("maxParticles", &S::maxParticles, Range<int>{0, 100000})
        .Add("lifetimeMin", &S::lifetimeMin, kDurationRange)
        .Add("lifetimeMax", &S::lifetimeMax, kDurationRange)
        .Add("speedMin", &S::speedMin)
        .Add("speedMax", &S::speedMax)
        .Add("spreadAngle", &S::spreadAngle)
        .Add("emitRadius", &S::emitRadius)
        .Add("gravity", &S::gravity)
        .Add("drag", &S::drag)
        .Add("sizeStart", &S::sizeStart)
        .Add("sizeEnd", &S::sizeEnd)
        .Add("colorStart", &S::colorStart)
        .Add("colorMid", &S::colorMid)
        .Add("colorEnd", &S::colorEnd)
        .Add("spinSpeed", &S::spinSpeed)
        .Add("worldSpace", &S::worldSpace)
        .Add("blend", &S::blend)
        .Add("layer", &S::layer);
  });
  registry.Register<ParticleSystem>("ParticleSystem", [](RecordFields<ParticleSystem>& f) {
    f.Add("settings", &ParticleSystem::settings).Add("playOnAwake", &ParticleSystem::playOnAwake);
  });
}

void RegisterEnvironment(ComponentRegistry& registry) {
  registry.RegisterEnum<FogMode>({{{"None", 0}, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}}});
  // The content name is "Environment", though the component class is SceneEnvironment. The member
  // pointers name the base class Environment, from which the component inherits, so the values
  // land in the very part that settings() returns.
  registry.Register<SceneEnvironment>("Environment", [](RecordFields<SceneEnvironment>& f) {
    f.Add("sunDirection", &Environment::sunDirection)
        .Add("sunColor", &Environment::sunColor)
        .Add("sunIntensity", &Environment::sunIntensity)
        .Add("ambientSky", &Environment::ambientSky)
        .Add("ambientGround", &Environment::ambientGround)
        .Add("skyTop", &Environment::skyTop)
        .Add("skyHorizon", &Environment::skyHorizon)
        .Add("skyBottom", &Environment::skyBottom)
        .Add("fog", &Environment::fog)
        .Add("fogColor", &Environment::fogColor)
        .Add("fogStart", &Environment::fogStart)
        .Add("fogEnd", &Environment::fogEnd)
        .Add("fogDensity", &Environment::fogDensity);
  });
}

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
  // No helper lists a field of a type that another helper registers, so each can be changed by
  // itself.
  RegisterCamera(registry);
  RegisterPostProcessing(registry);
  RegisterMeshes(registry);
  RegisterParticles(registry);
  RegisterEnvironment(registry);
}

}  // namespace engine
