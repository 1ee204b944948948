/*
 * Plays the renderer's output through SDL. Open starts the audio subsystem, opens a device and
 * unpauses it; from then on SDL's thread calls AudioCallback, which hands each buffer to
 * FillBuffer. Other threads share the renderer with that thread, so they change its state between
 * Lock and Unlock. Close undoes Open in reverse.
 */
#include "platform/audio/sdl_audio_device.h"

#include <cstring>

#include "platform/audio/audio_renderer.h"
#include "platform/log/log.h"
#include "platform/sdl/sdl_library.h"

namespace engine {
namespace {

// At 48 kHz, 512 frames last about 10.7 ms, which is the delay one buffer adds.
constexpr int kBufferFrames = 512;

void SDLCALL AudioCallback(void* userdata, Uint8* stream, int bytes) {
  static_cast<SdlAudioDevice*>(userdata)->FillBuffer(stream, bytes);
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(AudioRenderer& renderer) {
  // Reopening lets go of the earlier device first, so its subsystem reference is given back and
  // its callback has ended before renderer_ changes.
  Close();
  if (const auto& loaded = SystemSdl(); !loaded) {
    Log::Warning("Audio could not start: " + loaded.error().message() + "; sound is off");
    return false;
  }
  const SdlLibrary& sdl = Sdl();
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio could not start: ") + sdl.GetError() + "; sound is off");
    return false;
  }
  // Must be set before the device is unpaused, since the callback reads it from another thread.
  renderer_ = &renderer;
  SDL_AudioSpec wanted{};
  wanted.freq = renderer.sampleRate();
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = AudioCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // Rate, format and channels stay ours (SDL converts if the hardware differs); only the buffer
  // size may change.
  device_ = sdl.OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    Log::Warning(std::string("Audio device could not be opened: ") + sdl.GetError() + "; sound is off");
    renderer_ = nullptr;
    // SDL counts subsystem starts, so this failure has to give back the one made above; Close
    // would not, as device_ is 0.
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* driver = sdl.GetCurrentAudioDriver();
  driver_ = driver ? driver : "unknown";
  Log::Info("Audio through SDL (" + driver_ + "), " + std::to_string(obtained.freq) + " Hz, " +
            std::to_string(obtained.samples) + " frames per buffer");
  // SDL opens devices paused; the callback starts only now.
  sdl.PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (device_ == 0) return;
  const SdlLibrary& sdl = Sdl();
  // SDL waits for a running callback to finish here, so renderer_ may be cleared only afterwards.
  sdl.CloseAudioDevice(device_);
  device_ = 0;
  renderer_ = nullptr;
  sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Lock() {
  if (device_ != 0) Sdl().LockAudioDevice(device_);
}

void SdlAudioDevice::Unlock() {
  if (device_ != 0) Sdl().UnlockAudioDevice(device_);
}

std::string SdlAudioDevice::name() const { return "sdl " + driver_; }

void SdlAudioDevice::FillBuffer(std::uint8_t* stream, int bytes) {
  // A frame is two floats, 8 bytes, so a 4096-byte buffer holds 512 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (!renderer_) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  renderer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
