#include "platform/audio/scene/audio_system.h"

#include "platform/core/engine.h"

namespace engine {

// Sound that is heard is made up front, so that no clip is made in the middle of play.
std::unique_ptr<AudioSystem> AudioSystem::Create(std::unique_ptr<AudioDevice> device) {
  const bool heard = device != nullptr;
  auto system = std::make_unique<AudioSystem>(std::make_unique<AudioService>(std::move(device)));
  if (heard) {
    system->audio().AddSynthesizedClips();
  } else {
    system->audio().SynthesizeClipsOnDemand();
    system->audio().MakeSilentStandIns();
  }
  system->audio().Start();
  return system;
}

void AudioSystem::Render(Engine& engine) { audio_->Update(engine.time().unscaledDeltaTime()); }

}  // namespace engine
