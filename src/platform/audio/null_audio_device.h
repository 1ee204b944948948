#pragma once

#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

// No output at all. Following real time, it moves the sounds on by as many frames as the
// frame's real time is long without mixing them, so sounds still end and report it as they
// would on a sound card while no time goes into a signal nobody hears. In manual mode nothing
// moves until Render is called, so tests can inspect the signal.
class NullAudioDevice final : public AudioDevice {
 public:
  enum class Clock { RealTime, Manual };

  explicit NullAudioDevice(Clock clock = Clock::RealTime) : clock_(clock) {}

  bool Open(AudioRenderer& renderer) override;
  void Close() override { renderer_ = nullptr; }
  bool isOpen() const override { return renderer_ != nullptr; }
  void Lock() override {}
  void Unlock() override {}
  void Advance(float realDeltaSeconds) override;
  std::string name() const override { return "null"; }

  // Mixes the next frames into interleaved stereo; empty when the device is not open.
  std::vector<float> Render(int frames);

 private:
  Clock clock_;
  AudioRenderer* renderer_ = nullptr;
  double pendingFrames_ = 0.0;
};

}  // namespace engine
