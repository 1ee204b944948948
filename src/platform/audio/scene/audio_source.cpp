/*
 * Connects sound components to the audio system. A source gets its voice from Attach on first use,
 * then sends it settings before playing and again in LateUpdate, in full only while the voice is
 * mixed. Listeners add and remove themselves as they are enabled and disabled, and their positions
 * decide the volume and pan of placed sources. Without an audio system the calls do nothing.
 */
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
  // The clip is looked up only when its name has changed since the last time, so a new name takes
  // effect at the next Play or PlayOneShot.
  if (attachedClip_ != clip) {
    auto found = system->audio().FindClip(clip);
    if (!found && !clip.empty()) Log::Warning("Sound clip \"" + clip + "\" not found (on " + gameObject().name() + ")");
    voice_.SetClip(std::move(found));
    // Remembered even when the lookup failed, so a missing clip is warned about once rather than
    // at every Play.
    attachedClip_ = clip;
  }
  return true;
}

SpatialMix AudioSource::Placement() {
  // The default mix is gain 1 and pan 0, so an unplaced sound keeps its own volume and needs no
  // listener.
  if (spatialBlend <= 0.0f) return {};
  AudioSystem* system = engine().GetService<AudioSystem>();
  if (!system) return {};
  return Spatialise(transform().position(), system->Ears(engine()), {spatialBlend, minDistance, maxDistance});
}

void AudioSource::PushSettings() {
  const SpatialMix placed = Placement();
  // With volume 0.5, full blend and the default distances, a listener 10 units away gives a gain
  // of 1/10 * 490/499, about 0.098, so 0.049 is sent.
  const float heard = volume * placed.gain;
  if (voice_.group() != output) voice_.SetGroup(output);
  if (voice_.volume() != heard) voice_.SetVolume(heard);
  if (voice_.pan() != placed.pan) voice_.SetPan(placed.pan);
  if (voice_.pitch() != pitch) voice_.SetPitch(pitch);
  if (voice_.loop() != loop) voice_.SetLoop(loop);
}

// Pitch and looping decide when a sound ends, which the game sees whether it is mixed or not.
void AudioSource::PushTiming() {
  if (voice_.pitch() != pitch) voice_.SetPitch(pitch);
  if (voice_.loop() != loop) voice_.SetLoop(loop);
}

float AudioSource::heardVolume() {
  // LateUpdate leaves volume and pan stale on an unmixed voice, so they are brought up to date
  // here before being read.
  if (!voice_.mixed() && voice_.attached()) PushSettings();
  return voice_.volume();
}

float AudioSource::heardPan() {
  if (!voice_.mixed() && voice_.attached()) PushSettings();
  return voice_.pan();
}

void AudioSource::Play() {
  if (!Attach()) return;
  // Sent before the start, so the sound does not begin with the settings of an earlier play.
  PushSettings();
  voice_.Play();
}

void AudioSource::Stop() {
  if (voice_.attached()) voice_.Stop();
}

bool AudioSource::isPlaying() const { return voice_.attached() && voice_.isPlaying(); }

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  // This also attaches the source's own clip, because both sounds share one voice.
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
  // A source that was never played has no voice and nothing to update.
  if (!voice_.attached()) return;
  if (voice_.mixed()) {
    PushSettings();
  } else {
    PushTiming();
  }
}

void AudioListener::OnEnable() {
  if (AudioSystem* system = engine().GetService<AudioSystem>()) system->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* system = engine().GetService<AudioSystem>()) system->RemoveListener(*this);
}

void AudioMixerSnapshot::TransitionTo(Engine& engine, float seconds) const {
  if (AudioSystem* system = engine.GetService<AudioSystem>()) system->mixer().TransitionTo(name, seconds);
}

}  // namespace engine
