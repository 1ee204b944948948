#include "platform/audio/scene/audio_source.h"

#include "platform/audio/scene/audio_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine {

bool AudioSource::Attach() {
  if (voice_.attached() && attachedClip_ == clip) return true;
  AudioSystem* system = engine().GetService<AudioSystem>();
  if (!system) return false;
  if (!voice_.attached()) voice_ = system->audio().CreateVoice();
  if (attachedClip_ != clip) {
    auto found = system->audio().FindClip(clip);
    if (!found && !clip.empty()) Log::Warning("Sound clip \"" + clip + "\" not found (on " + gameObject().name() + ")");
    voice_.SetClip(std::move(found));
    attachedClip_ = clip;
  }
  return true;
}

void AudioSource::PushSettings() {
  if (voice_.group() != output) voice_.SetGroup(output);
  if (voice_.volume() != volume) voice_.SetVolume(volume);
  if (voice_.pitch() != pitch) voice_.SetPitch(pitch);
  if (voice_.loop() != loop) voice_.SetLoop(loop);
}

void AudioSource::Play() {
  if (!Attach()) return;
  PushSettings();
  voice_.Play();
}

void AudioSource::Stop() {
  if (voice_.attached()) voice_.Stop();
}

bool AudioSource::isPlaying() const { return voice_.attached() && voice_.isPlaying(); }

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (!Attach()) return;
  PushSettings();
  AudioSystem* system = engine().GetService<AudioSystem>();
  auto found = system->audio().FindClip(clipName);
  if (!found) {
    Log::Warning("Sound clip \"" + clipName + "\" not found");
    return;
  }
  voice_.PlayOneShot(std::move(found), volumeScale);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (voice_.attached()) PushSettings();
}

void AudioMixerSnapshot::TransitionTo(Engine& engine, float seconds) const {
  if (AudioSystem* system = engine.GetService<AudioSystem>()) system->mixer().TransitionTo(name, seconds);
}

}  // namespace engine
