/*
 * Gives each named clip its own audio source on this object and plays it by name, while a second
 * component turns menu events into such plays. Awake has to claim the instance and fill the map
 * first; until then a Play finds no source and logs a warning. The menu listeners look the
 * instance up at the moment of each event, so they stay silent while there is no manager.
 */
#include "frontend/audio_manager.h"

#include "platform/audio/scene/audio_source.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/ui/event_system.h"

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

void MenuSounds::Start() {
  auto* events = GetComponent<engine::EventSystem>();
  if (!events) {
    engine::Log::Warning("MenuSounds on \"" + gameObject().name() + "\" has no event system to listen to");
    return;
  }
  // The listeners are not removed here, so they carry a handle that is tested before use instead
  // of a bare this.
  const engine::Handle<MenuSounds> self(this);
  const auto play = [self](std::string MenuSounds::*sound) {
    if (self && AudioManager::Instance) AudioManager::Instance->Play(self.get()->*sound);
  };
  events->onMoved.AddListener([play] { play(&MenuSounds::moveSound); });
  events->onSubmitted.AddListener([play] { play(&MenuSounds::submitSound); });
}

}  // namespace game
