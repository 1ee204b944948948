#include "platform/audio/scene/audio_system.h"

#include "platform/core/engine.h"

namespace engine {

std::unique_ptr<AudioSystem> AudioSystem::Create(std::unique_ptr<AudioDevice> device) {
  auto system = std::make_unique<AudioSystem>(std::make_unique<AudioService>(std::move(device)));
  system->audio().AddSynthesizedClips();
  system->audio().Start();
  return system;
}

void AudioSystem::Render(Engine& engine) { audio_->Update(engine.time().unscaledDeltaTime()); }

}  // namespace engine
