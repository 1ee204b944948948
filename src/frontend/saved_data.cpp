#include "frontend/saved_data.h"

#include "platform/storage/preference_store.h"

namespace game {

engine::PreferenceStore* SavedData::store_ = nullptr;

namespace {

constexpr const char* kMasterVolume = "MasterVolume";
constexpr const char* kEffectsVolume = "EffectsVolume";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kUseAccelerometer = "UseAccelerometer";
constexpr const char* kPlayerName = "PlayerName";
constexpr const char* kMatchmakerUrl = "MatchmakerUrl";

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
bool SavedData::UseAccelerometer() { return store_ && store_->GetInt(kUseAccelerometer, 0) == 1; }
void SavedData::SetUseAccelerometer(bool value) {
  if (store_) store_->SetInt(kUseAccelerometer, value ? 1 : 0);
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
    if ((byte & 0xC0) != 0x80 && characters++ == kMaxPlayerNameLength) return name.substr(0, i);
  }
  return name;
}

}  // namespace game
