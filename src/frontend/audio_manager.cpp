#include "frontend/audio_manager.h"

#include "platform/audio/scene/audio_source.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace game {

AudioManager* AudioManager::Instance = nullptr;

void AudioManager::Awake() {
  if (!engine::ClaimKeptSingleton(Instance, *this)) return;
  for (const Sound& sound : sounds) {
    if (sources.count(sound.Name)) {
      engine::Log::Warning("Sound " + sound.Name + " is listed twice; the first one is kept");
      continue;
    }
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.clip = sound.Clip;
    source.output = sound.mixer;
    source.loop = false;
    source.playOnAwake = false;
    sources.emplace(sound.Name, &source);
  }
  sounds.clear();
}

void AudioManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AudioManager::Play(const std::string& name) {
  engine::AudioSource* source = GetAudioSource(name);
  if (!source) {
    engine::Log::Warning("Sound " + name + " not found");
    return;
  }
  source->Play();
}

engine::AudioSource* AudioManager::GetAudioSource(const std::string& name) const {
  const auto found = sources.find(name);
  return found == sources.end() ? nullptr : found->second.get();
}

}  // namespace game
