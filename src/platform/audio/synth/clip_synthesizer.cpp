#include "platform/audio/synth/clip_synthesizer.h"

#include <future>
#include <utility>

namespace engine {
namespace {

using Synthesis = AudioClip (*)();

constexpr std::pair<std::string_view, Synthesis> kClips[] = {
    {clip_names::kEngine, &ClipSynthesizer::Engine},
    {clip_names::kMachineGun, &ClipSynthesizer::MachineGun},
    {clip_names::kRocketLaunch, &ClipSynthesizer::RocketLaunch},
    {clip_names::kExplosion, &ClipSynthesizer::Explosion},
    {clip_names::kTesla, &ClipSynthesizer::Tesla},
    {clip_names::kFlyswatter, &ClipSynthesizer::Flyswatter},
    {clip_names::kPickup, &ClipSynthesizer::Pickup},
    {clip_names::kBlip, &ClipSynthesizer::Blip},
    {clip_names::kMenuMove, &ClipSynthesizer::MenuMove},
    {clip_names::kMenuClick, &ClipSynthesizer::MenuClick},
    {clip_names::kHitTaken, &ClipSynthesizer::HitTaken},
    {clip_names::kHitMarker, &ClipSynthesizer::HitMarker},
    {clip_names::kDestroyed, &ClipSynthesizer::Destroyed},
    {clip_names::kKill, &ClipSynthesizer::Kill},
    {clip_names::kMusic, &ClipSynthesizer::Music},
    {clip_names::kMatchMusic, &ClipSynthesizer::MatchMusic},
};

}  // namespace

std::vector<AudioClip> ClipSynthesizer::SynthesizeAll() {
  // The music is by far the longest to make; it is made beside the rest.
  std::future<AudioClip> music = std::async(std::launch::async, &ClipSynthesizer::Music);
  std::future<AudioClip> matchMusic = std::async(std::launch::async, &ClipSynthesizer::MatchMusic);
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
  clips.push_back(HitTaken());
  clips.push_back(HitMarker());
  clips.push_back(Destroyed());
  clips.push_back(Kill());
  clips.push_back(music.get());
  clips.push_back(matchMusic.get());
  return clips;
}

std::optional<AudioClip> ClipSynthesizer::Synthesize(std::string_view name) {
  for (const auto& [clipName, synthesis] : kClips) {
    if (clipName == name) return synthesis();
  }
  return std::nullopt;
}

}  // namespace engine
