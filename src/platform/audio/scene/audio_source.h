#pragma once

#include <string>

#include "platform/audio/audio_voice.h"
#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"

namespace engine {

// A sound on a scene object: a clip by name, played through a mixer group. Sounds are
// two-dimensional: where the object is does not change how it sounds.
class AudioSource : public Component {
 public:
  std::string clip;
  MixerGroup output = MixerGroup::Effects;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays another clip once over this one, through the same group and pitch.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool Attach();
  void PushSettings();
  AudioVoice voice_;
  std::string attachedClip_;
};

// A marker for the ear of the scene; with two-dimensional sounds it only has to exist.
class AudioListener : public Component {};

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
