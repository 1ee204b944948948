/*
 * Ties the mixer, the clip store, the command queue and the renderer together on the game thread.
 * Voices post into the shared queue at any time during a frame; Update adds the mixer's group
 * changes, passes the whole batch to the renderer under the device lock, and then lets the device
 * advance. Clips are shared by pointer, so a sound keeps its clip even after the store has
 * replaced it.
 */
#include "platform/audio/audio_service.h"

#include <chrono>
#include <utility>

#include "platform/audio/null_audio_device.h"
#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/log/log.h"

namespace engine {

AudioService::AudioService(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  // From here on device_ is never null, so the other methods use it unchecked.
  if (!device_) device_ = std::make_unique<NullAudioDevice>();
}

// The device was opened on renderer_, so it is closed before any member is destroyed.
AudioService::~AudioService() { device_->Close(); }

bool AudioService::Start() {
  if (device_->Open(renderer_)) return true;
  device_ = std::make_unique<NullAudioDevice>();
  device_->Open(renderer_);
  return false;
}

// The mixer moves first so that its new gains travel in this frame's batch, and the device
// advances last so that it already sees them.
void AudioService::Update(float realDeltaSeconds) {
  mixer_.Update(realDeltaSeconds);
  PostGroupChanges();
  HandOverCommands();
  device_->Advance(realDeltaSeconds);
}

void AudioService::PostGroupChanges() {
  for (int i = 0; i < kMixerGroupCount; ++i) {
    const auto group = static_cast<MixerGroup>(i);
    // The group's own gain, not RoutedGain: the renderer sums each bus into its parent's, and
    // would otherwise apply the parent's gain twice.
    const audio_command::SetGroup state{group, mixer_.GroupGain(group), mixer_.GroupLowPassHz(group)};
    audio_command::SetGroup& posted = postedGroups_[static_cast<std::size_t>(i)];
    // The first pass sends every group, even one that equals the defaults; later passes send only
    // what differs from the last post.
    if (groupsPosted_ && posted.gain == state.gain && posted.lowPassHz == state.lowPassHz) continue;
    posted = state;
    queue_->Post(state);
  }
  groupsPosted_ = true;
}

// Once every frame, even with nothing to say, so the mixer can give back finished voices.
void AudioService::HandOverCommands() {
  // Collected before locking, so the device is held up only while the commands are applied.
  queue_->TakeAllInto(handover_);
  device_->Lock();
  renderer_.Accept(std::move(handover_));
  device_->Unlock();
}

void AudioService::AddClip(AudioClip clip) {
  // The name is taken before the clip is moved away below.
  std::string name = clip.name();
  clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::size_t AudioService::AddSynthesizedClips() {
  const auto start = std::chrono::steady_clock::now();
  std::vector<AudioClip> clips = ClipSynthesizer::SynthesizeAll();
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  const std::size_t count = clips.size();
  for (AudioClip& clip : clips) AddClip(std::move(clip));
  Log::Debug("Synthesised " + std::to_string(count) + " sound clips in " +
             std::to_string(static_cast<int>(elapsed.count())) + " ms");
  return count;
}

std::shared_ptr<const AudioClip> AudioService::FindClip(std::string_view name) {
  // The map's transparent std::less<> lets a string_view be looked up without building a string.
  if (const auto found = clips_.find(name); found != clips_.end()) return found->second;
  if (!synthesizeOnDemand_) return nullptr;
  std::optional<AudioClip> made = silentStandIns_ ? ClipSynthesizer::SilentStandIn(name) : std::nullopt;
  if (!made) made = ClipSynthesizer::Synthesize(name);
  if (!made) return nullptr;
  AddClip(std::move(*made));
  // The second call finds the clip just stored, which relies on the clip bearing the name that was
  // asked for.
  return FindClip(name);
}

std::vector<std::string> AudioService::ClipNames() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

AudioVoice AudioService::CreateVoice() { return AudioVoice(queue_, !silentStandIns_); }

AudioVoice AudioService::CreateVoice(std::shared_ptr<const AudioClip> clip, MixerGroup group) {
  AudioVoice voice(queue_, !silentStandIns_);
  voice.SetClip(std::move(clip));
  voice.SetGroup(group);
  return voice;
}

// The temporary voice only carries the settings. It never enters the playing state, so its
// destructor posts no Stop and the one-shot plays on.
void AudioService::PlayOneShot(std::shared_ptr<const AudioClip> clip, MixerGroup group, float volume, float pitch) {
  AudioVoice voice(queue_, !silentStandIns_);
  voice.SetGroup(group);
  voice.SetVolume(volume);
  voice.SetPitch(pitch);
  voice.PlayOneShot(std::move(clip));
}

}  // namespace engine
