#include "platform/audio/scene/audio_system.h"

#include <algorithm>

#include "platform/audio/scene/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

// Sound that is heard is made up front, so that no clip is made in the middle of play. Whether
// it is heard is known once the device is open: one that cannot be opened is as good as none.
std::unique_ptr<AudioSystem> AudioSystem::Create(std::unique_ptr<AudioDevice> device) {
  const bool given = device != nullptr;
  auto system = std::make_unique<AudioSystem>(std::make_unique<AudioService>(std::move(device)));
  const bool heard = system->audio().Start() && given;
  if (heard) {
    system->audio().AddSynthesizedClips();
  } else {
    system->audio().SynthesizeClipsOnDemand();
    system->audio().MakeSilentStandIns();
  }
  return system;
}

void AudioSystem::Render(Engine& engine) { audio_->Update(engine.time().unscaledDeltaTime()); }

void AudioSystem::AddListener(const AudioListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
  earsFrame_ = -1;
}

void AudioSystem::RemoveListener(const AudioListener& listener) {
  std::erase(listeners_, &listener);
  earsFrame_ = -1;
}

std::span<const Ear> AudioSystem::Ears(const Engine& engine) {
  const std::int64_t frame = engine.time().frameCount();
  if (frame == earsFrame_) return ears_;
  earsFrame_ = frame;
  ears_.clear();
  int highest = 0;
  for (const AudioListener* listener : listeners_) {
    if (ears_.empty() || listener->priority > highest) {
      ears_.clear();
      highest = listener->priority;
    } else if (listener->priority < highest) {
      continue;
    }
    const Transform& where = listener->transform();
    ears_.push_back({where.position(), where.right()});
  }
  return ears_;
}

}  // namespace engine
