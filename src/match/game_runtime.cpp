/*
 * Builds the engine that one run of the game lives in, and takes it down again. The constructor
 * adds the services, registers the component types, then reads the content index, the input axes
 * and the physics settings, and finally creates the network session in the kept scene. Content
 * that is missing or malformed is logged and the start goes on without it. SavedData and
 * MultiInput are handed pointers into services the engine owns, so the destructor must clear them
 * once the engine is gone.
 */
#include "match/game_runtime.h"

#include "frontend/saved_data.h"
#include "input/multi_input.h"
#include "match/game_components.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/preferences_service.h"
#include "platform/input/input_service.h"
#include "platform/log/log.h"
#include "platform/net/enet_transport.h"
#include "platform/net/transport_service.h"
#include "platform/physics/physics_registration.h"
#include "platform/physics/physics_world.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/scene_environment.h"
#include "platform/render/scene/window_service.h"
#include "platform/storage/config_directory.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/ui_service.h"

namespace game {
namespace {

// Each step runs only if the one before gave a result, so error holds the message of the step that
// failed. On failure SetAxes is not called and the input service keeps the axes it had.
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

// physics.json: the world's gravity and the pairs of layers that never touch.
void ApplyPhysicsSettings(engine::Engine& engine, engine::PhysicsWorld& world) {
  std::string error;
  const auto text = engine.assets().ReadText("physics.json", &error);
  const auto document = text ? engine::ParseJson(*text, &error) : std::nullopt;
  if (!document || !document->is_object()) {
    // The error text is empty when the file parsed well but holds something other than an object,
    // such as a bare list; the fallback message covers that case.
    engine::Log::Error("physics.json: " + (error.empty() ? std::string("expected a JSON object") : error));
    return;
  }
  // A file without "gravity" is accepted silently. A value of the wrong shape is logged and leaves
  // the world's gravity unchanged, and the layer pairs below are still applied.
  if (const auto gravity = document->find("gravity"); gravity != document->end()) {
    if (gravity->is_array() && gravity->size() == 3 && (*gravity)[0].is_number() && (*gravity)[1].is_number() &&
        (*gravity)[2].is_number()) {
      world.SetGravity({(*gravity)[0].get<float>(), (*gravity)[1].get<float>(), (*gravity)[2].get<float>()});
    } else {
      engine::Log::Error("physics.json: \"gravity\" is a list of three numbers");
    }
  }
  // A missing key yields an empty array, so the loop simply does nothing.
  for (const engine::Json& pair : document->value("ignoreLayerCollisions", engine::Json::array())) {
    // Every way an entry can be wrong ends as -1: not a list of two, not a string, or an unknown
    // layer name. A list with a single name, for example, makes both a and b -1. The check below
    // then reports the entry and moves on to the next pair.
    const int a = pair.is_array() && pair.size() == 2 && pair[0].is_string() ? engine.assets().LayerFromName(pair[0].get<std::string>()) : -1;
    const int b = pair.is_array() && pair.size() == 2 && pair[1].is_string() ? engine.assets().LayerFromName(pair[1].get<std::string>()) : -1;
    if (a < 0 || b < 0) {
      engine::Log::Error("physics.json: \"ignoreLayerCollisions\" holds pairs of known layer names");
      continue;
    }
    world.IgnoreLayerCollision(a, b);
  }
}

}  // namespace

// The constructor calls this before it loads any content or creates an object. A new engine
// component type needs its registration added here, a game one in RegisterGameComponents.
void RegisterAllComponents(engine::ComponentRegistry& registry) {
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterCameraComponent(registry);
  engine::RegisterMeshRendererComponent(registry);
  engine::RegisterParticleSystemComponent(registry);
  engine::RegisterEnvironmentComponent(registry);
  engine::RegisterAudioComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterGameComponents(registry);
}

// Options left empty are replaced by defaults, so a runtime can be built without a window, input
// device or transport being supplied. The backends passed in are moved out of options and belong
// to the engine afterwards.
GameRuntime::GameRuntime(RuntimeOptions options) {
  engine::EngineOptions engineOptions;
  engineOptions.assetsDirectory = options.assetsDirectory;
  engine_ = std::make_unique<engine::Engine>(engineOptions);
  engine::Engine& engine = *engine_;

  // The engine owns the service and preferences_ only points to it, as input_ does to the input
  // service; neither may be used after engine_ is reset.
  preferences_ = &engine.AddService(options.configDirectory
                                        ? std::make_unique<engine::PreferencesService>(*options.configDirectory)
                                        : std::make_unique<engine::PreferencesService>());
  // Without a backend the input service still exists, on top of a null one, so LoadInputAxes and
  // MultiInput have something to work with.
  auto input = options.input ? std::move(options.input) : std::make_unique<engine::NullInputBackend>();
  input_ = &engine.AddService(std::make_unique<engine::InputService>(std::move(input)));
  auto& physics = engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine.AddService(std::make_unique<engine::RenderService>());
  engine.AddService(std::make_unique<engine::UiService>(engine.assets()));
  engine.AddService(options.window ? std::make_unique<engine::WindowService>(*options.window)
                                   : std::make_unique<engine::WindowService>());
  // Audio is the one service with no default: if none is supplied, the engine runs without an
  // audio service.
  if (options.audio) engine.AddService(std::move(options.audio));
  engine.AddService(std::make_unique<engine::TransportService>(
      options.transport ? std::move(options.transport) : std::make_unique<engine::net::EnetTransport>()));
  RegisterAllComponents(engine.components());

  // An incomplete index does not stop the start; the constructor only logs it and carries on.
  if (!engine.assets().LoadIndex()) engine::Log::Error("The game's content is incomplete; see the messages above");
  LoadInputAxes(engine, *input_);
  ApplyPhysicsSettings(engine, physics);
  // SavedData keeps the address of a store that lives inside the preferences service, hence the
  // matching SetStore(nullptr) in the destructor.
  SavedData::SetStore(&preferences_->store());
  MultiInput::SetDevices(input_);
  // The menus read "Pause" too (the options panel closes on it); with the bindings in place
  // from the start they answer before the first match as well.
  GameEngine::ResetInputDefaults();
  // The session lives for the whole run, above every scene.
  engine.keptScene().CreateGameObject("NetworkManager").AddComponent<BrantelNetworkManager>();
}

GameRuntime::~GameRuntime() {
  // The scenes go first, while the settings and devices they use still exist.
  engine_.reset();
  // Both pointers led into services that went with the engine. Setting them to null keeps them
  // from dangling, should another runtime be created later in the same process.
  MultiInput::SetDevices(nullptr);
  SavedData::SetStore(nullptr);
}

}  // namespace game
