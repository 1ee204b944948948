#include "platform/audio/scene/audio_system.h"

#include "platform/core/engine.h"

namespace engine {

std::unique_ptr<AudioSystem> AudioSystem::CreateSilent() {
  auto system = std::make_unique<AudioSystem>(AudioService::Create(AudioService::Output::Null));
  system->audio().AddSynthesizedClips();
  system->audio().Start();
  return system;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateWithSound() {
  auto system = std::make_unique<AudioSystem>(AudioService::Create(AudioService::Output::Sdl));
  system->audio().AddSynthesizedClips();
  system->audio().Start();
  return system;
}

void AudioSystem::Render(Engine& engine) { audio_->Update(engine.time().unscaledDeltaTime()); }

}  // namespace engine
