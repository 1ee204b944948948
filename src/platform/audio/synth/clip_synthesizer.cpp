/*
 * Makes the game's sounds by name or all together, and can build silent clips of the same shape in
 * their place. Two constant tables drive the two lookups by name: one gives the function that
 * makes a sound, the other its length, channels and looping. SynthesizeAll reads neither table and
 * calls the functions itself, so a new sound needs an entry in both tables and a line there. No
 * clip is kept between calls; asking twice makes it twice.
 */
#include "platform/audio/synth/clip_synthesizer.h"

#include <future>
#include <utility>

namespace engine {
namespace {

using Synthesis = AudioClip (*)();

// The names are held as string_view, so the lookup compares characters rather than pointers, and a
// name read from elsewhere still matches.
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

// The shape of each clip as the synthesis makes it (a test keeps the two in step), so that a run
// where nothing is heard can stand silence of the same length in without making the sound.
struct ClipShape {
  std::string_view name;
  // Frames, not samples: the music's 1440000 frames are 30 s at 48000 a second (16 bars of 16
  // steps of 5625), which in stereo make 2880000 samples.
  std::size_t frames;
  int channels;
  bool loopable;
};

constexpr ClipShape kShapes[] = {
    {clip_names::kEngine, 48000, 1, true},       {clip_names::kMachineGun, 10560, 1, false},
    {clip_names::kRocketLaunch, 67200, 1, false}, {clip_names::kExplosion, 105600, 1, false},
    {clip_names::kTesla, 48000, 1, false},        {clip_names::kFlyswatter, 19200, 1, false},
    {clip_names::kPickup, 36000, 1, false},       {clip_names::kBlip, 4080, 1, false},
    {clip_names::kMenuMove, 2400, 1, false},      {clip_names::kMenuClick, 10560, 1, false},
    {clip_names::kHitTaken, 7680, 1, false},      {clip_names::kHitMarker, 3360, 1, false},
    {clip_names::kDestroyed, 43200, 1, false},    {clip_names::kKill, 24000, 1, false},
    {clip_names::kMusic, 1440000, 2, true},       {clip_names::kMatchMusic, 1440000, 2, true},
};

}  // namespace

std::optional<AudioClip> ClipSynthesizer::SilentStandIn(std::string_view name) {
  for (const ClipShape& shape : kShapes) {
    if (shape.name != name) continue;
    return AudioClip::Silence(std::string(name), shape.channels, shape.frames, shape.loopable);
  }
  return std::nullopt;
}

std::vector<AudioClip> ClipSynthesizer::SynthesizeAll() {
  // The music is by far the longest to make; it is made beside the rest.
  std::future<AudioClip> music = std::async(std::launch::async, &ClipSynthesizer::Music);
  // If a call below throws, the destructors of both futures wait for their threads before the
  // exception leaves.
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
  // get() waits for the thread and rethrows what it threw. Collecting the music last keeps the
  // order of the result fixed, whichever thread ends first.
  clips.push_back(music.get());
  clips.push_back(matchMusic.get());
  return clips;
}

std::optional<AudioClip> ClipSynthesizer::Synthesize(std::string_view name) {
  for (const auto& [clipName, synthesis] : kClips) {
    // Runs on the caller's thread, so asking for a piece of music here waits for its whole render.
    if (clipName == name) return synthesis();
  }
  return std::nullopt;
}

}  // namespace engine
