#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/service.h"
#include "platform/storage/preference_store.h"

namespace engine {

// The preference store as a frame-loop service: values set during a frame reach the disk at
// most a few times per second, and at exit.
class PreferencesService : public Service {
 public:
  // In memory only (tests, headless runs that must not touch the user's settings).
  PreferencesService() : store_(std::make_unique<PreferenceStore>()) {}
  explicit PreferencesService(const std::filesystem::path& directory)
      : store_(std::make_unique<PreferenceStore>(directory)) {}

  PreferenceStore& store() { return *store_; }
  void EndFrame(Engine& /*engine*/) override { store_->Tick(); }

 private:
  std::unique_ptr<PreferenceStore> store_;
};

}  // namespace engine
