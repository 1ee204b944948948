/*
 * Turns the game thread's commands into playing voices and mixes them into interleaved stereo.
 * Accept changes the voice list and the group targets; Render then works through the request in
 * chunks. In a chunk, voices are summed into their group's bus, each bus is filtered, scaled and
 * added to its parent, and the final sum passes the headroom and the limiter. Gains and filter
 * blends glide across a chunk and are stored at their end values, where the next chunk picks them
 * up. Finished voices move to a waiting list that the next Accept empties, which keeps the freeing
 * off the rendering side.
 */
#include "platform/audio/audio_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/decibels.h"

namespace engine {
namespace {

// The same ceiling as AudioVoice::SetPitch; it bounds how far one output frame can move through a
// clip.
constexpr float kMaxPitch = 16.0f;

struct StereoGain {
  float left;
  float right;
};

// A balance law: a centred sound keeps full level on both sides.
StereoGain PanGains(const VoiceControls& controls) {
  // Volume 0.8 with pan 0.5 gives left 0.8 × min(1, 0.5) = 0.4 and right 0.8 × min(1, 1.5) = 0.8:
  // panning only turns the far side down and never lifts the near one.
  const float volume = std::max(controls.volume, 0.0f);
  const float pan = std::clamp(controls.pan, -1.0f, 1.0f);
  return {volume * std::min(1.0f, 1.0f - pan), volume * std::min(1.0f, 1.0f + pan)};
}

}  // namespace

namespace {

// Room set aside in both lists. The playing list may still outgrow it, since voices are added only
// from Accept; the retired list may not, as it is filled while rendering.
constexpr std::size_t kVoiceCapacity = 256;

}  // namespace

AudioRenderer::AudioRenderer(int sampleRate) : sampleRate_(sampleRate), limiter_(sampleRate, kOutputCeiling) {
  voices_.reserve(kVoiceCapacity);
  retired_.reserve(kVoiceCapacity);
}

void AudioRenderer::Accept(std::vector<AudioCommand>&& commands) {
  // Drops the last references this side holds to finished clips and states, here on the game
  // thread. clear() keeps the capacity, so retiring can push again without allocating.
  retired_.clear();
  for (AudioCommand& command : commands) {
    // Commands take effect in the order they were posted, so a Stop after a Play ends that Play.
    // They are passed as non-const so that Apply can move the clip out.
    std::visit([this](auto& c) { Apply(c); }, command);
  }
  // The vector is emptied in place rather than moved from, so the caller keeps its room for the
  // next frame.
  commands.clear();
  activeVoiceCount_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
}

AudioRenderer::ActiveVoice* AudioRenderer::Find(const VoiceStatus* status) {
  if (!status) return nullptr;  // one-shots and fading copies belong to no voice
  for (ActiveVoice& voice : voices_) {
    if (voice.status.get() == status) return &voice;
  }
  return nullptr;
}

// The gains start at their targets instead of at zero, so the attack of a sound is not softened by
// a ramp. The position stays 0 and heard stays false until the first chunk.
AudioRenderer::ActiveVoice AudioRenderer::StartVoice(std::shared_ptr<VoiceStatus> status,
                                                     std::shared_ptr<const AudioClip> clip,
                                                     const VoiceControls& controls, std::uint32_t serial) const {
  ActiveVoice voice;
  voice.status = std::move(status);
  voice.clip = std::move(clip);
  voice.controls = controls;
  voice.serial = serial;
  const StereoGain gain = PanGains(controls);
  voice.gainLeft = gain.left;
  voice.gainRight = gain.right;
  return voice;
}

void AudioRenderer::Apply(audio_command::Play& command) {
  if (!command.voice) return;
  if (!command.clip || command.clip->frameCount() == 0) {
    command.voice->finishedSerial.store(command.serial, std::memory_order_release);
    if (ActiveVoice* playing = Find(command.voice.get())) Silence(*playing);
    return;
  }
  ActiveVoice started = StartVoice(command.voice, std::move(command.clip), command.controls, command.serial);
  ActiveVoice* playing = Find(command.voice.get());
  if (!playing) {
    voices_.push_back(std::move(started));
    return;
  }
  // The sound that was playing fades out on its own over a chunk instead of being cut.
  ActiveVoice fading = std::move(*playing);
  *playing = std::move(started);
  if (fading.stopping || !fading.heard) return;
  // Without a status the fading copy cannot be found by later commands, and its end is not
  // reported as a finish of the voice that now plays the new sound.
  fading.status = nullptr;
  fading.stopping = true;
  voices_.push_back(std::move(fading));
}

void AudioRenderer::Apply(audio_command::PlayOneShot& command) {
  if (!command.clip || command.clip->frameCount() == 0) return;
  // With no status there is nothing to report to, so the serial 0 is never read by a voice.
  voices_.push_back(StartVoice(nullptr, std::move(command.clip), command.controls, 0));
}

// A sound stopped before any of it was heard (an object switched on and off again within one
// frame, as pools do when they fill) ends in silence; a sound being heard fades out.
void AudioRenderer::Apply(audio_command::Stop& command) {
  // A voice whose sound has already ended is no longer in the list, and the command then does
  // nothing.
  if (ActiveVoice* playing = Find(command.voice.get())) Silence(*playing);
}

// A heard voice gets one more chunk in which its gain runs down to zero. An unheard one has
// nothing to fade, so it is marked finished, skipped by MixVoices and retired.
void AudioRenderer::Silence(ActiveVoice& voice) {
  voice.stopping = true;
  if (!voice.heard) voice.finished = true;
}

void AudioRenderer::Apply(audio_command::SetControls& command) {
  // Only the targets change here. Volume and pan glide over the next chunk, while pitch, loop and
  // group apply from its first frame.
  if (ActiveVoice* playing = Find(command.voice.get())) playing->controls = command.controls;
}

void AudioRenderer::Apply(audio_command::SetGroup& command) {
  GroupBus& bus = groups_[static_cast<std::size_t>(MixerGroupIndex(command.group))];
  bus.targetGain = std::max(command.gain, 0.0f);
  if (!bus.configured) bus.gain = bus.targetGain;
  bus.configured = true;
  // Stored for open groups too, because FilterGroup compares it with kOpenLowPassHz to decide
  // whether to fade the filter in or out.
  bus.lowPassHz = command.lowPassHz;
  // An opening group keeps its last cutoff while the filter fades out.
  if (command.lowPassHz >= kOpenLowPassHz) return;
  bus.filterLeft.SetCutoff(command.lowPassHz, static_cast<float>(sampleRate_));
  bus.filterRight.SetCutoff(command.lowPassHz, static_cast<float>(sampleRate_));
}

// 600 frames become chunks of 256, 256 and 88, because the buses hold no more than kChunkFrames.
// The output moves on by two floats a frame. A ramp spans its own chunk, so it is steeper in a
// short one.
void AudioRenderer::Render(float* output, int frames) {
  while (frames > 0) {
    const int chunk = std::min(frames, kChunkFrames);
    RenderChunk(output, chunk);
    output += 2 * chunk;
    frames -= chunk;
    framesRendered_.fetch_add(static_cast<std::uint64_t>(chunk), std::memory_order_relaxed);
  }
  activeVoiceCount_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
}

// Ramps and filter blends jump straight to their ends, as nobody hears them. Voices are not marked
// as heard, and framesRendered_ does not move.
void AudioRenderer::Skip(int frames) {
  if (frames <= 0) return;
  for (ActiveVoice& voice : voices_) SkipVoice(voice, frames);
  for (GroupBus& bus : groups_) {
    bus.gain = bus.targetGain;
    bus.filterMix = bus.lowPassHz < kOpenLowPassHz ? 1.0f : 0.0f;
  }
  RetireFinishedVoices();
  activeVoiceCount_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
}

void AudioRenderer::SkipVoice(ActiveVoice& voice, int frames) const {
  const AudioClip& clip = *voice.clip;
  const double end = static_cast<double>(clip.frameCount());
  // Clip frames per output frame: a 24000 Hz clip at pitch 2 on a 48000 Hz output advances by 2 ×
  // 24000 / 48000 = 1.
  const double step = std::clamp(voice.controls.pitch, 0.0f, kMaxPitch) * static_cast<double>(clip.sampleRate()) /
                      static_cast<double>(sampleRate_);
  voice.position += step * frames;
  // The remainder keeps the loop in phase even when the skip covers several rounds: position 2300
  // in a 1000-frame clip becomes 300.
  if (voice.controls.loop && voice.position >= end) voice.position = std::fmod(voice.position, end);
  if (!voice.controls.loop && voice.position >= end) voice.finished = true;
  // A fade lasts one chunk at most, so a stopping voice is over after any skip.
  if (voice.stopping) voice.finished = true;
  const StereoGain target = voice.stopping ? StereoGain{0.0f, 0.0f} : PanGains(voice.controls);
  voice.gainLeft = target.left;
  voice.gainRight = target.right;
}

void AudioRenderer::RenderChunk(float* output, int frames) {
  for (GroupBus& bus : groups_) std::fill_n(bus.samples.begin(), 2 * frames, 0.0f);
  MixVoices(frames);
  std::fill_n(output, 2 * frames, 0.0f);
  // Children come after their parent in the group order, so walking backwards sums every
  // group into its parent before the parent itself is processed.
  for (int i = kMixerGroupCount - 1; i >= 0; --i) {
    const std::optional<MixerGroup> parent = MixerGroupParent(static_cast<MixerGroup>(i));
    // A group without a parent writes to the output itself.
    float* destination = parent ? groups_[static_cast<std::size_t>(MixerGroupIndex(*parent))].samples.data() : output;
    ProcessGroup(groups_[static_cast<std::size_t>(i)], destination, frames);
  }
  static const float headroom = DecibelsToGain(kMasterHeadroomDecibels);
  for (int i = 0; i < 2 * frames; ++i) output[i] *= headroom;
  // Limiting comes after the headroom and acts on the finished sum, so nothing may raise the level
  // after it.
  limiter_.Process(output, frames);
  RetireFinishedVoices();
}

void AudioRenderer::MixVoices(int frames) {
  for (ActiveVoice& voice : voices_) {
    // Met when a voice was silenced before any of it was heard; it waits only to be retired at the
    // end of the chunk.
    if (voice.finished) continue;
    MixVoice(voice, frames);
    voice.heard = true;
  }
}

void AudioRenderer::MixVoice(ActiveVoice& voice, int frames) {
  const AudioClip& clip = *voice.clip;
  if (clip.samples().empty()) {  // silence adds nothing, and has nothing to read
    SkipVoice(voice, frames);
    return;
  }
  float* bus = groups_[static_cast<std::size_t>(MixerGroupIndex(voice.controls.group))].samples.data();
  const StereoGain target = voice.stopping ? StereoGain{0.0f, 0.0f} : PanGains(voice.controls);
  // Spreads the change evenly over the chunk: from 1.0 to 0 in 256 frames, each frame takes off
  // 1/256.
  const float stepLeft = (target.left - voice.gainLeft) / static_cast<float>(frames);
  const float stepRight = (target.right - voice.gainRight) / static_cast<float>(frames);
  const double step = std::clamp(voice.controls.pitch, 0.0f, kMaxPitch) * static_cast<double>(clip.sampleRate()) /
                      static_cast<double>(sampleRate_);
  const double position =
      clip.channels() == 2
          ? MixFrames<2>(voice, bus, frames, step, voice.gainLeft, voice.gainRight, stepLeft, stepRight)
          : MixFrames<1>(voice, bus, frames, step, voice.gainLeft, voice.gainRight, stepLeft, stepRight);
  // Checked here as well as inside the loop, so that a clip ending exactly with the chunk is
  // retired now and not one chunk later.
  if (!voice.controls.loop && position >= static_cast<double>(clip.frameCount())) voice.finished = true;
  if (voice.stopping) voice.finished = true;
  voice.position = position;
  // The exact target is stored, not the sum of the steps, so rounding does not build up from chunk
  // to chunk.
  voice.gainLeft = target.left;
  voice.gainRight = target.right;
}

// Reads the clip at a fractional position, interpolating linearly between neighbouring frames;
// a looping clip's last frame leads into its first.
template <int Channels>
double AudioRenderer::MixFrames(ActiveVoice& voice, float* bus, int frames, double step, float gainLeft,
                                float gainRight, float stepLeft, float stepRight) {
  const float* data = voice.clip->samples().data();
  const std::size_t length = voice.clip->frameCount();
  const double end = static_cast<double>(length);
  const bool loop = voice.controls.loop;
  double position = voice.position;
  for (int i = 0; i < frames; ++i) {
    if (position >= end) {
      if (!loop) {
        voice.finished = true;
        break;
      }
      // Wrapping before the read keeps the index below the clip length, whatever position the last
      // step or chunk left behind.
      position = std::fmod(position, end);
    }
    const auto index = static_cast<std::size_t>(position);
    const float fraction = static_cast<float>(position - static_cast<double>(index));
    const float* here = data + index * Channels;
    // After its last frame a clip that does not loop leads into silence: a last sample of 0.8 at
    // fraction 0.5 gives 0.4.
    const float* next = index + 1 < length ? here + Channels : (loop ? data : nullptr);
    // Stepping before use makes the last frame of the chunk land on the target gain.
    gainLeft += stepLeft;
    gainRight += stepRight;
    const float left = here[0] + ((next ? next[0] : 0.0f) - here[0]) * fraction;
    float right = left;
    if constexpr (Channels == 2) right = here[1] + ((next ? next[1] : 0.0f) - here[1]) * fraction;
    bus[2 * i] += left * gainLeft;
    bus[2 * i + 1] += right * gainRight;
    position += step;
  }
  return position;
}

void AudioRenderer::ProcessGroup(GroupBus& bus, float* destination, int frames) {
  float* samples = bus.samples.data();
  FilterGroup(bus, frames);
  const float gainStep = (bus.targetGain - bus.gain) / static_cast<float>(frames);
  float gain = bus.gain;
  for (int i = 0; i < frames; ++i) {
    gain += gainStep;
    // Added rather than assigned, because the destination is shared with the parent's own voices
    // and other groups.
    destination[2 * i] += samples[2 * i] * gain;
    destination[2 * i + 1] += samples[2 * i + 1] * gain;
  }
  bus.gain = bus.targetGain;
}

// The low-pass is faded in and out over a chunk rather than switched: its output lags the
// signal in phase, so switching it would make the wave jump.
void AudioRenderer::FilterGroup(GroupBus& bus, int frames) {
  const float targetMix = bus.lowPassHz < kOpenLowPassHz ? 1.0f : 0.0f;
  // An open group that has finished fading costs nothing. The test for exactly 0 works because the
  // blend is stored as its target below.
  if (bus.filterMix == 0.0f && targetMix == 0.0f) return;
  float* samples = bus.samples.data();
  if (bus.filterMix == 0.0f) {
    // The filters did not run while the blend was 0, so they are primed with the present signal
    // before they are mixed back in.
    bus.filterLeft.Prime(samples[0]);
    bus.filterRight.Prime(samples[1]);
  }
  const float mixStep = (targetMix - bus.filterMix) / static_cast<float>(frames);
  float mix = bus.filterMix;
  for (int i = 0; i < frames; ++i) {
    mix += mixStep;
    const float left = samples[2 * i];
    const float right = samples[2 * i + 1];
    // A blend of 0.25 gives three quarters of the dry sample and one quarter of the filtered one.
    samples[2 * i] = left + (bus.filterLeft.ProcessLowPass(left) - left) * mix;
    samples[2 * i + 1] = right + (bus.filterRight.ProcessLowPass(right) - right) * mix;
  }
  bus.filterMix = targetMix;
}

void AudioRenderer::RetireFinishedVoices() {
  for (std::size_t i = 0; i < voices_.size();) {
    ActiveVoice& voice = voices_[i];
    if (!voice.finished) {
      ++i;
      continue;
    }
    // Reported before the move below empties the status. The release store pairs with the acquire
    // load in AudioVoice::isPlaying.
    if (voice.status) voice.status->finishedSerial.store(voice.serial, std::memory_order_release);
    // Past the reserved room (many sounds ending within one frame), letting go here is the
    // lesser evil.
    if (retired_.size() < retired_.capacity()) retired_.push_back(std::move(voice));
    // The last voice fills the gap, so the order of voices is not kept, and i stays put to check
    // the one moved in. The test avoids moving a voice onto itself.
    if (i + 1 != voices_.size()) voice = std::move(voices_.back());
    voices_.pop_back();
  }
}

}  // namespace engine
