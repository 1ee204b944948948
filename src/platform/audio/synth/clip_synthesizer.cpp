#include "platform/audio/synth/clip_synthesizer.h"

#include <future>

namespace engine {

std::vector<AudioClip> ClipSynthesizer::SynthesizeAll() {
  // The music is by far the longest to make; it is made beside the rest.
  std::future<AudioClip> music = std::async(std::launch::async, &ClipSynthesizer::Music);
  std::vector<AudioClip> clips;
  clips.push_back(Engine());
  clips.push_back(MachineGun());
  clips.push_back(RocketLaunch());
  clips.push_back(Explosion());
  clips.push_back(Tesla());
  clips.push_back(Flyswatter());
  clips.push_back(Pickup());
  clips.push_back(Blip());
  clips.push_back(MenuMove());
  clips.push_back(MenuClick());
  clips.push_back(music.get());
  return clips;
}

}  // namespace engine
