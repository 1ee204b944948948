#pragma once

#include <optional>
#include <string>

#include "platform/render/window.h"

namespace engine {
class PreferenceStore;
}

namespace game {

// The player's settings, read and written straight through the preference store on every
// access. Without a store (some tests and tools) every read gives the default.
class SavedData {
 public:
  // Long enough for any name, short enough that every network record stays within its buffer.
  static constexpr size_t kMaxPlayerNameLength = 24;

  static void SetStore(engine::PreferenceStore* store) { store_ = store; }
  static engine::PreferenceStore* store() { return store_; }

  static float MasterVolume();
  static void SetMasterVolume(float value);
  static float EffectsVolume();
  static void SetEffectsVolume(float value);
  static float MusicVolume();
  static void SetMusicVolume(float value);
  static bool UseAccelerometer();
  static void SetUseAccelerometer(bool value);
  // The display as the player set it in the options; nothing until they have.
  static std::optional<int> GraphicsQuality();
  static void SetGraphicsQuality(int level);
  static std::optional<engine::DisplayMode> Resolution();
  static void SetResolution(const engine::DisplayMode& mode);
  static std::optional<bool> Fullscreen();
  static void SetFullscreen(bool value);
  // Cut to kMaxPlayerNameLength characters when read.
  static std::string PlayerName();
  static void SetPlayerName(const std::string& value);

  // Where the online game's matchmaking service answers: this machine's own service unless
  // set (--matchmaker URL).
  static constexpr const char* kDefaultMatchmakerUrl = "http://127.0.0.1:25250";
  static std::string MatchmakerUrl();
  static void SetMatchmakerUrl(const std::string& value);
  // The frames-per-second counter over the screen.
  static bool ShowFrameCounter();
  static void SetShowFrameCounter(bool value);

  // The first `kMaxPlayerNameLength` characters (UTF-8 code points) of a name.
  static std::string LimitPlayerName(const std::string& name);

 private:
  static engine::PreferenceStore* store_;
};

}  // namespace game
