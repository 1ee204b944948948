#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_command.h"
#include "platform/audio/mixer_group.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/peak_limiter.h"
#include "platform/audio/state_variable_filter.h"

namespace engine {

// The mixing side: the playing voices, the group buses with their filters and gains, and the
// stereo output. Accept and Render are called with the device lock held (the device's
// callback holds it while rendering), so the two never run at once. Accept runs on the game
// thread and does all the allocating and freeing; Render never allocates, frees, logs or waits.
class AudioRenderer {
 public:
  explicit AudioRenderer(int sampleRate = kAudioSampleRate);

  void Accept(std::vector<AudioCommand>&& commands);
  // Writes interleaved stereo float frames, which never leave [-kOutputCeiling, kOutputCeiling].
  void Render(float* output, int frames);
  // Moves everything on by `frames` as Render would, without mixing a sample: for an output
  // nobody hears, where sounds must still end on time.
  void Skip(int frames);

  // The master bus turns every sound down by this much before its limiter, so that a few loud
  // sounds at once still pass untouched and only a real pile-up is limited.
  static constexpr float kMasterHeadroomDecibels = -9.0f;
  // The highest output level, a decibel below full scale.
  static constexpr float kOutputCeiling = 0.891f;

  int sampleRate() const { return sampleRate_; }
  int activeVoiceCount() const { return activeVoiceCount_.load(std::memory_order_relaxed); }
  std::uint64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kChunkFrames = 256;

  struct ActiveVoice {
    std::shared_ptr<VoiceStatus> status;  // none for one-shots
    std::shared_ptr<const AudioClip> clip;
    VoiceControls controls;
    std::uint32_t serial = 0;
    double position = 0.0;  // in clip frames
    float gainLeft = 0.0f;  // reached at the end of the last chunk
    float gainRight = 0.0f;
    bool stopping = false;
    bool finished = false;
    bool heard = false;  // some of it has been mixed
  };

  struct GroupBus {
    std::array<float, 2 * kChunkFrames> samples{};
    StateVariableFilter filterLeft;
    StateVariableFilter filterRight;
    float gain = 1.0f;
    float targetGain = 1.0f;
    float lowPassHz = kOpenLowPassHz;
    float filterMix = 0.0f;  // 0 unfiltered … 1 filtered, reached at the end of the last chunk
    bool configured = false;  // the first setting applies at once; later ones glide
  };

  void Apply(audio_command::Play& command);
  void Apply(audio_command::PlayOneShot& command);
  void Apply(audio_command::Stop& command);
  void Apply(audio_command::SetControls& command);
  void Apply(audio_command::SetGroup& command);
  ActiveVoice* Find(const VoiceStatus* status);
  static void Silence(ActiveVoice& voice);
  ActiveVoice StartVoice(std::shared_ptr<VoiceStatus> status, std::shared_ptr<const AudioClip> clip,
                         const VoiceControls& controls, std::uint32_t serial) const;

  void RenderChunk(float* output, int frames);
  void MixVoices(int frames);
  void MixVoice(ActiveVoice& voice, int frames);
  void SkipVoice(ActiveVoice& voice, int frames) const;
  template <int Channels>
  double MixFrames(ActiveVoice& voice, float* bus, int frames, double step, float gainLeft, float gainRight,
                   float stepLeft, float stepRight);
  void ProcessGroup(GroupBus& bus, float* destination, int frames);
  void FilterGroup(GroupBus& bus, int frames);
  void RetireFinishedVoices();

  int sampleRate_;
  std::vector<ActiveVoice> voices_;
  // Finished voices wait here so that their clips and states are let go on the game thread.
  std::vector<ActiveVoice> retired_;
  std::array<GroupBus, kMixerGroupCount> groups_{};
  PeakLimiter limiter_;
  std::atomic<int> activeVoiceCount_{0};
  std::atomic<std::uint64_t> framesRendered_{0};
};

}  // namespace engine
