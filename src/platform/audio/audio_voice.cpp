/*
 * Keeps a sound's settings on the game thread and turns changes into queued commands. Each Play
 * takes a new serial, and the shared status carries back the serial that finished, which is how
 * isPlaying learns of an end without asking the renderer. The queue is held weakly, so a voice may
 * outlive the service and then simply plays nothing.
 */
#include "platform/audio/audio_voice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// NaN would pass through std::clamp unchanged, so the caller's present value is kept instead;
// infinities end at the limits.
float Sanitised(float value, float low, float high, float fallback) {
  if (std::isnan(value)) return fallback;
  return std::clamp(value, low, high);
}

}  // namespace

AudioVoice::AudioVoice(std::weak_ptr<AudioCommandQueue> queue, bool mixed) : queue_(std::move(queue)), mixed_(mixed) {}

// The source gives up its playing flag, so its destructor posts no Stop for the sound that now
// belongs here.
AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : queue_(std::move(other.queue_)), status_(std::move(other.status_)),
      clip_(std::move(other.clip_)), controls_(other.controls_), serial_(other.serial_),
      playing_(std::exchange(other.playing_, false)), mixed_(other.mixed_) {
  other.queue_.reset();
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
  if (this == &other) return *this;
  // Must come before status_ is replaced, as the Stop command names the old sound by it.
  Stop();
  queue_ = std::move(other.queue_);
  other.queue_.reset();
  status_ = std::move(other.status_);
  clip_ = std::move(other.clip_);
  controls_ = other.controls_;
  serial_ = other.serial_;
  playing_ = std::exchange(other.playing_, false);
  mixed_ = other.mixed_;
  return *this;
}

AudioVoice::~AudioVoice() { Stop(); }

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioVoice::SetGroup(MixerGroup group) {
  if (group == controls_.group) return;
  controls_.group = group;
  if (mixed_) PostControlsIfPlaying();
}

void AudioVoice::SetVolume(float volume) {
  const float value = Sanitised(volume, 0.0f, 1.0f, controls_.volume);
  if (value == controls_.volume) return;
  controls_.volume = value;
  if (mixed_) PostControlsIfPlaying();
}

void AudioVoice::SetPitch(float pitch) {
  const float value = Sanitised(pitch, 0.0f, 16.0f, controls_.pitch);
  if (value == controls_.pitch) return;
  controls_.pitch = value;
  // Sent even when nothing is mixed, because pitch changes when the sound ends; the same goes for
  // looping.
  PostControlsIfPlaying();
}

void AudioVoice::SetPan(float pan) {
  const float value = Sanitised(pan, -1.0f, 1.0f, controls_.pan);
  if (value == controls_.pan) return;
  controls_.pan = value;
  if (mixed_) PostControlsIfPlaying();
}

void AudioVoice::SetLoop(bool loop) {
  if (loop == controls_.loop) return;
  controls_.loop = loop;
  PostControlsIfPlaying();
}

void AudioVoice::Play() {
  if (!clip_ || !attached()) return;
  // A finish reported for an earlier play no longer matches: with 1 stored and serial 2 playing,
  // the voice still counts as playing.
  ++serial_;
  playing_ = true;
  Post(audio_command::Play{status_, clip_, controls_, serial_});
}

void AudioVoice::Stop() {
  // The flag stays set when a clip ends by itself, so a Stop may still be posted then; the
  // renderer finds no such voice and ignores it.
  if (!playing_) return;
  playing_ = false;
  Post(audio_command::Stop{status_});
}

bool AudioVoice::isPlaying() const {
  return playing_ && status_->finishedSerial.load(std::memory_order_acquire) != serial_;
}

void AudioVoice::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) const {
  if (!clip) return;
  VoiceControls controls = controls_;
  // A volume of 0.5 with scale 3 gives 1.5, held at 1.
  controls.volume = Sanitised(controls.volume * volumeScale, 0.0f, 1.0f, controls.volume);
  // Nothing can stop a one-shot later, so it must not inherit looping.
  controls.loop = false;
  Post(audio_command::PlayOneShot{std::move(clip), controls});
}

void AudioVoice::Post(AudioCommand command) const {
  if (const std::shared_ptr<AudioCommandQueue> queue = queue_.lock()) queue->Post(std::move(command));
}

void AudioVoice::PostControlsIfPlaying() {
  // An idle voice sends nothing, since its next Play carries all the settings.
  if (isPlaying()) Post(audio_command::SetControls{status_, controls_});
}

}  // namespace engine
