/*
 * Builds clips that always have one or two channels, a positive sample rate and whole frames,
 * logging and cutting down input that breaks these rules.
 */
#include "platform/audio/audio_clip.h"

#include <utility>

#include "platform/log/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, bool loopable, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), loopable_(loopable),
      samples_(std::move(samples)) {
  if (channels_ != 1 && channels_ != 2) {
    Log::Error("Audio clip " + name_ + " has " + std::to_string(channels) + " channels; only mono and stereo play");
    channels_ = 1;
    samples_.clear();
  }
  if (sampleRate_ <= 0) {
    Log::Error("Audio clip " + name_ + " has no valid sample rate");
    sampleRate_ = kAudioSampleRate;
    samples_.clear();
  }
  // The channel check above keeps this divisor from being zero. Seven stereo samples make 3 whole
  // frames, so 6 samples stay and the last is dropped.
  const std::size_t wholeFrames = samples_.size() / static_cast<std::size_t>(channels_);
  if (wholeFrames * static_cast<std::size_t>(channels_) != samples_.size()) {
    Log::Warning("Audio clip " + name_ + " ends in a partial frame; it is dropped");
    samples_.resize(wholeFrames * static_cast<std::size_t>(channels_));
  }
}

AudioClip AudioClip::Silence(std::string name, int channels, std::size_t frames, bool loopable) {
  AudioClip clip(std::move(name), channels, {}, loopable);
  // Takes effect because the sample list is empty; frameCount() otherwise goes by the samples.
  clip.silentFrames_ = frames;
  return clip;
}

}  // namespace engine
