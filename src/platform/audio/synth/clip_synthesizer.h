#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

// The names under which the synthesised clips are found (AudioService::FindClip); sound
// registries in the scenes refer to them.
namespace clip_names {
inline constexpr const char* kEngine = "engine";
inline constexpr const char* kMachineGun = "machine_gun";
inline constexpr const char* kRocketLaunch = "rocket_launch";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kTesla = "tesla";
inline constexpr const char* kFlyswatter = "flyswatter";
inline constexpr const char* kPickup = "pickup";
inline constexpr const char* kBlip = "blip";
inline constexpr const char* kMenuMove = "menu_move";
inline constexpr const char* kMenuClick = "menu_click";
inline constexpr const char* kMusic = "music";
inline constexpr const char* kMatchMusic = "match_music";
inline constexpr const char* kHitTaken = "hit_taken";
inline constexpr const char* kHitMarker = "hit_marker";
inline constexpr const char* kDestroyed = "destroyed";
inline constexpr const char* kKill = "kill";
}  // namespace clip_names

// Every sound of the game, made at start-up from oscillators, noise and filters, so no sound
// file ships with it. The same clips come out on every run.
class ClipSynthesizer {
 public:
  static std::vector<AudioClip> SynthesizeAll();
  // The one clip of that name (see clip_names); none for a name that is not the game's own.
  static std::optional<AudioClip> Synthesize(std::string_view name);

  static AudioClip Engine();        // the drone's rotor buzz, a seamless loop
  static AudioClip MachineGun();
  static AudioClip RocketLaunch();
  static AudioClip Explosion();
  static AudioClip Tesla();
  static AudioClip Flyswatter();
  static AudioClip Pickup();
  static AudioClip Blip();          // the homing rocket's warning
  static AudioClip MenuMove();
  static AudioClip MenuClick();
  static AudioClip Music();         // the menus' music: stereo, a seamless loop
  static AudioClip MatchMusic();    // the fight's music, darker and busier; stereo, a seamless loop
  // For a run where nothing is heard: a silent clip of the same length, channels and looping
  // as the game's sound of that name, made in no time; none for another name.
  static std::optional<AudioClip> SilentStandIn(std::string_view name);
  static AudioClip HitTaken();      // your drone is hit
  static AudioClip HitMarker();     // a hit you landed
  static AudioClip Destroyed();     // your drone is destroyed
  static AudioClip Kill();          // a drone destroyed by you
};

}  // namespace engine
