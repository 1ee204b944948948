/*
 * Every getter asks the shared store for its key and every setter writes straight to it, so no
 * copy is kept here. Volumes, switches, the player's name and the service address fall back to a
 * fixed default, while the display settings come back empty, so that a caller can tell "not set
 * yet" from a real choice. Without a store the setters do nothing.
 */
#include "frontend/saved_data.h"

#include <limits>

#include "platform/storage/preference_store.h"

namespace game {

// Not owned: nothing here deletes it, so the store must outlive its use or be taken away again
// with SetStore(nullptr).
engine::PreferenceStore* SavedData::store_ = nullptr;

namespace {

// These keys are what ties saved settings to the code. Renaming one leaves values saved under the
// old key unread, and the default is given instead.
constexpr const char* kMasterVolume = "MasterVolume";
constexpr const char* kEffectsVolume = "EffectsVolume";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kUseAccelerometer = "UseAccelerometer";
constexpr const char* kPlayerName = "PlayerName";
constexpr const char* kMatchmakerUrl = "MatchmakerUrl";
constexpr const char* kGraphicsQuality = "GraphicsQuality";
constexpr const char* kScreenWidth = "ScreenWidth";
constexpr const char* kScreenHeight = "ScreenHeight";
constexpr const char* kScreenRefreshRate = "ScreenRefreshRate";
constexpr const char* kFullscreen = "Fullscreen";
constexpr const char* kShowFrameCounter = "ShowFrameCounter";

// Nothing when the key is absent or holds something other than a whole number.
std::optional<int> StoredInt(const engine::PreferenceStore* store, const char* key) {
  // The lowest int stands for "absent", which lets 0 and negative numbers such as -1 come through
  // as stored values.
  constexpr int kAbsent = std::numeric_limits<int>::min();
  const int value = store ? store->GetInt(key, kAbsent) : kAbsent;
  if (value == kAbsent) return std::nullopt;
  return value;
}

}  // namespace

float SavedData::MasterVolume() { return store_ ? store_->GetFloat(kMasterVolume, 0.0f) : 0.0f; }
void SavedData::SetMasterVolume(float value) {
  if (store_) store_->SetFloat(kMasterVolume, value);
}
float SavedData::EffectsVolume() { return store_ ? store_->GetFloat(kEffectsVolume, 0.0f) : 0.0f; }
void SavedData::SetEffectsVolume(float value) {
  if (store_) store_->SetFloat(kEffectsVolume, value);
}
float SavedData::MusicVolume() { return store_ ? store_->GetFloat(kMusicVolume, -16.0f) : -16.0f; }
void SavedData::SetMusicVolume(float value) {
  if (store_) store_->SetFloat(kMusicVolume, value);
}
// Exactly 1 means on; a missing store, a missing key or another number all read as off.
bool SavedData::UseAccelerometer() { return store_ && store_->GetInt(kUseAccelerometer, 0) == 1; }
void SavedData::SetUseAccelerometer(bool value) {
  if (store_) store_->SetInt(kUseAccelerometer, value ? 1 : 0);
}

std::optional<int> SavedData::GraphicsQuality() { return StoredInt(store_, kGraphicsQuality); }
void SavedData::SetGraphicsQuality(int level) {
  if (store_) store_->SetInt(kGraphicsQuality, level);
}

std::optional<engine::DisplayMode> SavedData::Resolution() {
  const auto width = StoredInt(store_, kScreenWidth);
  const auto height = StoredInt(store_, kScreenHeight);
  // A size counts when both sides are stored and above zero: 1920 with no height gives nothing. A
  // missing refresh rate does not spoil it and becomes 0.
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return engine::DisplayMode{*width, *height, StoredInt(store_, kScreenRefreshRate).value_or(0)};
}
void SavedData::SetResolution(const engine::DisplayMode& mode) {
  if (!store_) return;
  store_->SetInt(kScreenWidth, mode.width);
  store_->SetInt(kScreenHeight, mode.height);
  store_->SetInt(kScreenRefreshRate, mode.refreshRate);
}

std::optional<bool> SavedData::Fullscreen() {
  const auto stored = StoredInt(store_, kFullscreen);
  if (!stored) return std::nullopt;
  return *stored == 1;
}
void SavedData::SetFullscreen(bool value) {
  if (store_) store_->SetInt(kFullscreen, value ? 1 : 0);
}

bool SavedData::ShowFrameCounter() { return store_ && store_->GetInt(kShowFrameCounter, 0) == 1; }
void SavedData::SetShowFrameCounter(bool value) {
  if (store_) store_->SetInt(kShowFrameCounter, value ? 1 : 0);
}

std::string SavedData::PlayerName() {
  return LimitPlayerName(store_ ? store_->GetString(kPlayerName, "Player") : std::string("Player"));
}
void SavedData::SetPlayerName(const std::string& value) {
  if (store_) store_->SetString(kPlayerName, LimitPlayerName(value));
}

std::string SavedData::MatchmakerUrl() {
  return store_ ? store_->GetString(kMatchmakerUrl, kDefaultMatchmakerUrl) : std::string(kDefaultMatchmakerUrl);
}
void SavedData::SetMatchmakerUrl(const std::string& value) {
  if (store_) store_->SetString(kMatchmakerUrl, value);
}

std::string SavedData::LimitPlayerName(const std::string& name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // UTF-8 continuation bytes (10xxxxxx) are passed over, so `characters` goes up at the first
    // byte of a character. At the start of the 25th it is still 24, and the cut falls just before
    // that byte, never inside a character: 24 two-byte letters keep all 48 bytes.
    if ((byte & 0xC0) != 0x80 && characters++ == kMaxPlayerNameLength) return name.substr(0, i);
  }
  return name;
}

}  // namespace game
