#pragma once

#include <string>

#include "platform/audio/audio_voice.h"
#include "platform/audio/spatial_audio.h"
#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"

namespace engine {

// A sound on a scene object: a clip by name, played through a mixer group. With a spatial
// blend it is placed in the world: it fades with the distance from the nearest listener
// between its minimum and maximum distance, and pans with the direction.
class AudioSource : public Component {
 public:
  std::string clip;
  MixerGroup output = MixerGroup::Effects;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // 0: heard the same everywhere; 1: placed in the world.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays another clip once over this one, through the same group and pitch.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  // What the mixer was last told: the volume after distance, and the pan. Where nothing is
  // mixed they are worked out when asked for rather than every frame.
  float heardVolume();
  float heardPan();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool Attach();
  SpatialMix Placement();
  void PushSettings();
  void PushTiming();
  AudioVoice voice_;
  std::string attachedClip_;
};

// Where sounds placed in the world are heard from. Several may listen at once (one per player
// on a shared screen); only those of the highest priority among the enabled ones count.
class AudioListener : public Component {
 public:
  int priority = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A mixer snapshot by name ("Default", "Paused").
struct AudioMixerSnapshot {
  std::string name;
  // Moves the mixer to this snapshot over real seconds; nothing when there is no audio.
  void TransitionTo(Engine& engine, float seconds) const;
};

// Files give a snapshot by its name.
template <>
struct FieldCodec<AudioMixerSnapshot> {
  static Apply<AudioMixerSnapshot> Compile(const Json& value, const FieldContext& context) {
    if (!value.is_string()) context.Fail("expected the name of a mixer snapshot");
    return Constant(AudioMixerSnapshot{value.get<std::string>()});
  }
};

}  // namespace engine
