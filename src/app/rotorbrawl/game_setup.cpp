#include "game_setup.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "frontend/saved_data.h"
#include "input/multi_input.h"
#include "match/game_components.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/preferences_service.h"
#include "platform/input/input_service.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/scene_environment.h"
#include "platform/storage/config_directory.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/ui_service.h"
#include "platform/physics/physics_registration.h"

namespace app {
namespace {

std::filesystem::path AssetsDirectory() {
  if (const char* fromEnvironment = std::getenv("ROTORBRAWL_ASSETS"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  return ROTORBRAWL_ASSETS_DIR;
}

void RegisterComponents(engine::ComponentRegistry& registry) {
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterCameraComponent(registry);
  engine::RegisterMeshRendererComponent(registry);
  engine::RegisterParticleSystemComponent(registry);
  engine::RegisterEnvironmentComponent(registry);
  engine::RegisterAudioComponents(registry);
  engine::RegisterUiComponents(registry);
  game::RegisterGameComponents(registry);
}

void LoadInputAxes(engine::Engine& engine, engine::InputService& input) {
  std::string error;
  const auto text = engine.assets().ReadText("input/axes.json", &error);
  const auto document = text ? engine::ParseJson(*text, &error) : std::nullopt;
  const auto axes = document ? engine::ParseAxisDefinitions(*document, &error) : std::nullopt;
  if (!axes) {
    engine::Log::Error("input/axes.json: " + error);
    return;
  }
  input.SetAxes(*axes);
}

}  // namespace

std::unique_ptr<engine::Engine> CreateEngine(const ProgramOptions& options) {
  engine::EngineOptions engineOptions;
  engineOptions.assetsDirectory = AssetsDirectory();
  auto created = std::make_unique<engine::Engine>(engineOptions);
  engine::Engine& engine = *created;

  auto& preferences = engine.AddService(
      std::make_unique<engine::PreferencesService>(engine::ResolveConfigDirectory(options.configDirectory)));
  auto& input = engine.AddService(std::make_unique<engine::InputService>(std::make_unique<engine::NullInputBackend>()));
  engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine.AddService(std::make_unique<engine::RenderService>());
  engine.AddService(std::make_unique<engine::UiService>(engine.assets()));
  const bool silent = options.headless || options.listMaps;
  engine.AddService(silent ? engine::AudioSystem::CreateSilent() : engine::AudioSystem::CreateWithSound());
  RegisterComponents(engine.components());

  if (!engine.assets().LoadIndex()) engine::Log::Error("The game's content is incomplete; see the messages above");
  LoadInputAxes(engine, input);
  game::SavedData::SetStore(&preferences.store());
  game::MultiInput::SetDevices(&input);
  return created;
}

int RunWindowed(engine::Engine& engine, const ProgramOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0; !engine.quitRequested() && (!options.frames || frame < *options.frames); ++frame) {
    const auto now = Clock::now();
    engine.RunFrame(std::chrono::duration<float>(now - last).count());
    last = now;
    std::this_thread::sleep_until(now + std::chrono::milliseconds(16));
  }
  return 0;
}

}  // namespace app
