#include "platform/audio/audio_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/mixer_snapshot.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 16.0f;

struct StereoGain {
  float left;
  float right;
};

// A balance law: a centred sound keeps full level on both sides.
StereoGain PanGains(const VoiceControls& controls) {
  const float volume = std::max(controls.volume, 0.0f);
  const float pan = std::clamp(controls.pan, -1.0f, 1.0f);
  return {volume * std::min(1.0f, 1.0f - pan), volume * std::min(1.0f, 1.0f + pan)};
}

float Interpolate(const float* data, std::size_t index, std::size_t next, bool hasNext, float fraction, int stride) {
  const float a = data[index * static_cast<std::size_t>(stride)];
  const float b = hasNext ? data[next * static_cast<std::size_t>(stride)] : 0.0f;
  return a + (b - a) * fraction;
}

}  // namespace

AudioRenderer::AudioRenderer(int sampleRate) : sampleRate_(sampleRate) {
  voices_.reserve(128);
  for (GroupBus& bus : groups_) {
    bus.lowPassHz = kOpenLowPassHz;
    bus.filterLeft.SetCutoff(kOpenLowPassHz, static_cast<float>(sampleRate_));
    bus.filterRight.SetCutoff(kOpenLowPassHz, static_cast<float>(sampleRate_));
  }
}

void AudioRenderer::Accept(std::vector<AudioCommand>&& commands) {
  for (AudioCommand& command : commands) {
    std::visit([this](auto& c) { Apply(c); }, command);
  }
  commands.clear();
  activeVoiceCount_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
}

AudioRenderer::ActiveVoice* AudioRenderer::Find(const VoiceStatus* status) {
  for (ActiveVoice& voice : voices_) {
    if (voice.status.get() == status) return &voice;
  }
  return nullptr;
}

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
    if (ActiveVoice* playing = Find(command.voice.get())) playing->stopping = true;
    return;
  }
  ActiveVoice started = StartVoice(command.voice, std::move(command.clip), command.controls, command.serial);
  if (ActiveVoice* playing = Find(command.voice.get())) {
    *playing = std::move(started);
  } else {
    voices_.push_back(std::move(started));
  }
}

void AudioRenderer::Apply(audio_command::PlayOneShot& command) {
  if (!command.clip || command.clip->frameCount() == 0) return;
  voices_.push_back(StartVoice(nullptr, std::move(command.clip), command.controls, 0));
}

void AudioRenderer::Apply(audio_command::Stop& command) {
  if (ActiveVoice* playing = Find(command.voice.get())) playing->stopping = true;
}

void AudioRenderer::Apply(audio_command::SetControls& command) {
  if (ActiveVoice* playing = Find(command.voice.get())) playing->controls = command.controls;
}

void AudioRenderer::Apply(audio_command::SetGroup& command) {
  GroupBus& bus = groups_[static_cast<std::size_t>(MixerGroupIndex(command.group))];
  bus.targetGain = std::max(command.gain, 0.0f);
  if (!bus.configured) bus.gain = bus.targetGain;
  bus.configured = true;
  bus.lowPassHz = command.lowPassHz;
  const float cutoff = std::min(command.lowPassHz, kOpenLowPassHz);
  bus.filterLeft.SetCutoff(cutoff, static_cast<float>(sampleRate_));
  bus.filterRight.SetCutoff(cutoff, static_cast<float>(sampleRate_));
}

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

void AudioRenderer::RenderChunk(float* output, int frames) {
  for (GroupBus& bus : groups_) std::fill_n(bus.samples.begin(), 2 * frames, 0.0f);
  MixVoices(frames);
  std::fill_n(output, 2 * frames, 0.0f);
  // Children come after their parent in the group order, so walking backwards sums every
  // group into its parent before the parent itself is processed.
  for (int i = kMixerGroupCount - 1; i >= 0; --i) {
    const std::optional<MixerGroup> parent = MixerGroupParent(static_cast<MixerGroup>(i));
    float* destination = parent ? groups_[static_cast<std::size_t>(MixerGroupIndex(*parent))].samples.data() : output;
    ProcessGroup(groups_[static_cast<std::size_t>(i)], destination, frames);
  }
  for (int i = 0; i < 2 * frames; ++i) output[i] = std::clamp(output[i], -1.0f, 1.0f);
  RetireFinishedVoices();
}

void AudioRenderer::MixVoices(int frames) {
  for (ActiveVoice& voice : voices_) MixVoice(voice, frames);
}

void AudioRenderer::MixVoice(ActiveVoice& voice, int frames) {
  const AudioClip& clip = *voice.clip;
  const std::size_t length = clip.frameCount();
  const double end = static_cast<double>(length);
  const int channels = clip.channels();
  const float* data = clip.samples().data();
  float* bus = groups_[static_cast<std::size_t>(MixerGroupIndex(voice.controls.group))].samples.data();

  const StereoGain target = voice.stopping ? StereoGain{0.0f, 0.0f} : PanGains(voice.controls);
  const float stepLeft = (target.left - voice.gainLeft) / static_cast<float>(frames);
  const float stepRight = (target.right - voice.gainRight) / static_cast<float>(frames);
  const double step = std::clamp(voice.controls.pitch, 0.0f, kMaxPitch) * static_cast<double>(clip.sampleRate()) /
                      static_cast<double>(sampleRate_);
  const bool loop = voice.controls.loop;

  float gainLeft = voice.gainLeft;
  float gainRight = voice.gainRight;
  double position = voice.position;
  for (int i = 0; i < frames; ++i) {
    if (position >= end) {
      if (!loop) {
        voice.finished = true;
        break;
      }
      position = std::fmod(position, end);
    }
    const auto index = static_cast<std::size_t>(position);
    const float fraction = static_cast<float>(position - static_cast<double>(index));
    std::size_t next = index + 1;
    bool hasNext = next < length;
    if (!hasNext && loop) {
      next = 0;
      hasNext = true;
    }
    gainLeft += stepLeft;
    gainRight += stepRight;
    const float left = Interpolate(data, index, next, hasNext, fraction, channels);
    const float right = channels == 2 ? Interpolate(data + 1, index, next, hasNext, fraction, channels) : left;
    bus[2 * i] += left * gainLeft;
    bus[2 * i + 1] += right * gainRight;
    position += step;
  }
  if (!loop && position >= end) voice.finished = true;
  if (voice.stopping) voice.finished = true;
  voice.position = position;
  voice.gainLeft = target.left;
  voice.gainRight = target.right;
}

void AudioRenderer::ProcessGroup(GroupBus& bus, float* destination, int frames) {
  const bool filtered = bus.lowPassHz < kOpenLowPassHz;
  const float gainStep = (bus.targetGain - bus.gain) / static_cast<float>(frames);
  float gain = bus.gain;
  for (int i = 0; i < frames; ++i) {
    // The filters always run so that they hold the signal's history when a transition starts
    // to close them; otherwise their output would jump.
    const float rawLeft = bus.samples[static_cast<std::size_t>(2 * i)];
    const float rawRight = bus.samples[static_cast<std::size_t>(2 * i + 1)];
    const float lowLeft = bus.filterLeft.ProcessLowPass(rawLeft);
    const float lowRight = bus.filterRight.ProcessLowPass(rawRight);
    gain += gainStep;
    destination[2 * i] += (filtered ? lowLeft : rawLeft) * gain;
    destination[2 * i + 1] += (filtered ? lowRight : rawRight) * gain;
  }
  bus.gain = bus.targetGain;
}

void AudioRenderer::RetireFinishedVoices() {
  for (std::size_t i = 0; i < voices_.size();) {
    ActiveVoice& voice = voices_[i];
    if (!voice.finished) {
      ++i;
      continue;
    }
    if (voice.status) voice.status->finishedSerial.store(voice.serial, std::memory_order_release);
    if (i + 1 != voices_.size()) voice = std::move(voices_.back());
    voices_.pop_back();
  }
}

}  // namespace engine
