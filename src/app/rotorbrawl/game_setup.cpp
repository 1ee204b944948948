#include "game_setup.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/scene/audio_system.h"
#include "platform/storage/config_directory.h"

namespace app {
namespace {

std::filesystem::path AssetsDirectory() {
  if (const char* fromEnvironment = std::getenv("ROTORBRAWL_ASSETS"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  return ROTORBRAWL_ASSETS_DIR;
}

}  // namespace

std::unique_ptr<game::GameRuntime> CreateRuntime(const ProgramOptions& options) {
  game::RuntimeOptions runtime;
  runtime.assetsDirectory = AssetsDirectory();
  runtime.configDirectory = engine::ResolveConfigDirectory(options.configDirectory);
  if (!options.headless && !options.listMaps) runtime.audio = engine::AudioSystem::CreateWithSound();
  return std::make_unique<game::GameRuntime>(std::move(runtime));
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
