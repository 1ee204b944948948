#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/audio_device.h"

namespace engine {

// Sound through SDL: float stereo at 48 kHz, pulled by SDL's audio thread, which renders
// while holding the device lock.
class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice() override;

  bool Open(AudioRenderer& renderer) override;
  void Close() override;
  bool isOpen() const override { return device_ != 0; }
  void Lock() override;
  void Unlock() override;
  void Advance(float) override {}
  std::string name() const override;

  // Called on SDL's audio thread.
  void FillBuffer(std::uint8_t* stream, int bytes);

 private:
  std::uint32_t device_ = 0;
  AudioRenderer* renderer_ = nullptr;
  std::string driver_;
};

}  // namespace engine
