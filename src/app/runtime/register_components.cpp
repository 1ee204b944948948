/*
 * Fills one component registry by passing it to each folder's register function, the engine's
 * physics, render, audio and UI before the game's own folders. GameRuntime calls it in its
 * constructor before it adds the first components to the kept scene.
 */
#include "app/runtime/register_components.h"

#include "drones/register_drones.h"
#include "frontend/register_frontend.h"
#include "input/register_input.h"
#include "match/register_match.h"
#include "net/register_net.h"
#include "platform/audio/scene/register_audio.h"
#include "platform/physics/register_physics.h"
#include "platform/render/scene/register_render.h"
#include "platform/ui/register_ui.h"
#include "presentation/register_presentation.h"
#include "projectiles/register_projectiles.h"

namespace game {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
  // A new folder of components needs its own call in this list.
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterAudioComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterMatchComponents(registry);
  RegisterDroneComponents(registry);
  RegisterProjectileComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterFrontendComponents(registry);
  RegisterInputComponents(registry);
  RegisterNetComponents(registry);
}

}  // namespace game
