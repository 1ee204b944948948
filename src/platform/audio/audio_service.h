#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_command.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_renderer.h"
#include "platform/audio/audio_voice.h"

namespace engine {

// The audio service: the mixer, the clips by name, the voices' way to the mixing side and the
// output device. Everything here runs on the game thread; Update, once per frame, hands the
// frame's changes to the device.
class AudioService {
 public:
  // Without a device, the null one: no output, as headless runs have it.
  explicit AudioService(std::unique_ptr<AudioDevice> device);
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;
  ~AudioService();

  // Opens the device. When it cannot be opened the service goes on without output (and says
  // so in the log), so the game plays on silently; false then.
  bool Start();
  // Real (unscaled) seconds since the last update: snapshot transitions run on while the game
  // is paused.
  void Update(float realDeltaSeconds);

  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }
  AudioDevice& device() { return *device_; }
  const AudioRenderer& renderer() const { return renderer_; }

  // Adds a clip, replacing one of the same name.
  void AddClip(AudioClip clip);
  // Synthesises the game's own clips and adds them; returns how many.
  std::size_t AddSynthesizedClips();
  // Or else each of the game's own clips is synthesised when it is first looked for: for
  // outputs nobody hears, where a pause at first use costs nothing and start-up is what counts.
  void SynthesizeClipsOnDemand() { synthesizeOnDemand_ = true; }
  // Where nothing is heard (the null device following real time moves sounds on without
  // mixing them) only a clip's length counts: silent clips of the same shape stand in, and
  // voices made from then on keep their volume, pan and group to themselves until they play.
  void MakeSilentStandIns() { silentStandIns_ = true; }
  std::shared_ptr<const AudioClip> FindClip(std::string_view name);
  std::vector<std::string> ClipNames() const;

  AudioVoice CreateVoice();
  AudioVoice CreateVoice(std::shared_ptr<const AudioClip> clip, MixerGroup group);
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, MixerGroup group, float volume = 1.0f,
                   float pitch = 1.0f);

 private:
  void PostGroupChanges();
  void HandOverCommands();

  AudioMixer mixer_;
  AudioRenderer renderer_;
  std::unique_ptr<AudioDevice> device_;
  std::shared_ptr<AudioCommandQueue> queue_ = std::make_shared<AudioCommandQueue>();
  // The commands being handed to the mixer; its room is kept from frame to frame.
  std::vector<AudioCommand> handover_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::array<audio_command::SetGroup, kMixerGroupCount> postedGroups_{};
  bool groupsPosted_ = false;
  bool synthesizeOnDemand_ = false;
  bool silentStandIns_ = false;
};

}  // namespace engine
