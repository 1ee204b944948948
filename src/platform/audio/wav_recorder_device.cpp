/*
 * Gathers the mix in memory as time passes and writes it out on Close. Open starts an empty
 * recording and keeps a pointer to the renderer, which must live until Close. Advance turns
 * elapsed time into frames and has the renderer fill them in; with no renderer, Advance and Close
 * do nothing.
 */
#include "platform/audio/wav_recorder_device.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_renderer.h"
#include "platform/audio/wav_file.h"
#include "platform/log/log.h"

namespace engine {
namespace {

// The whole recording waits in memory until the end (about 23 MB a minute).
constexpr double kLongestRecordingSeconds = 600.0;

}  // namespace

bool WavRecorderDevice::Open(AudioRenderer& renderer) {
  renderer_ = &renderer;
  recorded_.clear();
  pendingFrames_ = 0.0;
  full_ = false;
  return true;
}

void WavRecorderDevice::Advance(float realDeltaSeconds) {
  // Written as a negation so that NaN is turned away too.
  if (!renderer_ || !(realDeltaSeconds > 0.0f)) return;
  pendingFrames_ += static_cast<double>(realDeltaSeconds) * renderer_->sampleRate();
  const double wholeFrames = std::floor(pendingFrames_);
  // The fraction is carried over: at 1000.6 frames a call, the first yields 1000 and the second
  // 1001.
  pendingFrames_ -= wholeFrames;
  const auto frames = static_cast<int>(wholeFrames);
  const double limit = kLongestRecordingSeconds * renderer_->sampleRate() * 2.0;
  if (frames <= 0) return;
  if (static_cast<double>(recorded_.size()) + 2.0 * frames > limit) {
    if (!full_) Log::Warning("The sound recording is full at 10 minutes; the rest of the run is not recorded");
    full_ = true;
    renderer_->Skip(frames);
    return;
  }
  const std::size_t start = recorded_.size();
  recorded_.resize(start + 2 * static_cast<std::size_t>(frames));
  // The pointer is taken after the resize, which may move the buffer.
  renderer_->Render(recorded_.data() + start, frames);
}

void WavRecorderDevice::Close() {
  if (!renderer_) return;
  const int rate = renderer_->sampleRate();
  // With the pointer cleared, a second Close returns early and does not write an empty file over
  // this one.
  renderer_ = nullptr;
  const AudioClip clip("recording", 2, std::move(recorded_), false, rate);
  recorded_ = {};
  if (const Result<void> written = WriteWavFile(clip, path_); !written) {
    Log::Error(written.error().message());
    return;
  }
  Log::Info("Wrote the sound of the run to " + path_);
}

}  // namespace engine
