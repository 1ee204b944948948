#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_command.h"
#include "platform/audio/voice_controls.h"

namespace engine {

// A sound source: one clip played through one mixer group, with volume, pitch, pan and
// looping. Made by the audio service; owned by whatever plays it (a component can hold one).
// Its settings live here on the game thread and reach the mixer with the next service update;
// destroying a playing voice stops it.
class AudioVoice {
 public:
  AudioVoice() = default;  // detached: plays nothing
  AudioVoice(AudioVoice&& other) noexcept;
  AudioVoice& operator=(AudioVoice&& other) noexcept;
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;
  ~AudioVoice();

  // Changing the clip stops the voice, as the old position means nothing in the new clip.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetGroup(MixerGroup group);
  MixerGroup group() const { return controls_.group; }
  // Held within [0, 1].
  void SetVolume(float volume);
  float volume() const { return controls_.volume; }
  // Held within [0, 16]; 0 holds the sound where it is.
  void SetPitch(float pitch);
  float pitch() const { return controls_.pitch; }
  // Held within [−1, 1].
  void SetPan(float pan);
  float pan() const { return controls_.pan; }
  void SetLoop(bool loop);
  bool loop() const { return controls_.loop; }

  // Plays the clip from its start; playing again restarts it.
  void Play();
  void Stop();
  // True from Play until Stop or, for a voice that does not loop, until the mixer has reached
  // the end of the clip.
  bool isPlaying() const;
  // Plays a clip once through this voice's group, pitch and pan at volume × volumeScale,
  // overlapping this voice and every earlier one-shot.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f) const;

  bool attached() const { return !queue_.expired(); }
  // False where the output only follows when sounds end, and nothing is mixed.
  bool mixed() const { return mixed_; }

 private:
  friend class AudioService;
  AudioVoice(std::weak_ptr<AudioCommandQueue> queue, bool mixed);

  void Post(AudioCommand command) const;
  void PostControlsIfPlaying();

  std::weak_ptr<AudioCommandQueue> queue_;
  std::shared_ptr<VoiceStatus> status_ = std::make_shared<VoiceStatus>();  // none once moved from
  std::shared_ptr<const AudioClip> clip_;
  VoiceControls controls_;
  std::uint32_t serial_ = 0;
  bool playing_ = false;
  // False where the output only follows when sounds end: volume, pan and group then go with
  // the next play or pitch change instead of being sent for nobody.
  bool mixed_ = true;
};

}  // namespace engine
