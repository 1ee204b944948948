#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/multi_input.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input.h"
#include "platform/storage/preference_store.h"
#include "support/temp_dir.h"

namespace game::input_test {

inline std::vector<engine::AxisDefinition> GameAxes() {
  engine::ComponentRegistry registry;
  engine::AssetLibrary assets(ROTORBRAWL_ASSETS_DIR, registry);
  auto axes = engine::LoadAxisDefinitions(assets);
  EXPECT_TRUE(axes) << axes.error().message();
  return std::move(axes).value_or(std::vector<engine::AxisDefinition>{});
}

// The game's axes plus "Throttle", pad 1's right stick without a dead zone, so a test can set
// an exact axis value.
inline std::vector<engine::AxisDefinition> AxesWithThrottle() {
  auto axes = GameAxes();
  engine::AxisDefinition throttle;
  throttle.name = "Throttle";
  throttle.gamepadAxis = engine::GamepadAxis::RightX;
  throttle.gamepad = 1;
  throttle.deadZone = 0.0f;
  axes.push_back(throttle);
  return axes;
}

// A real input service on a scripted device, and a preference store in a fresh directory. The
// input statics start as at program start and read this fixture's devices.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    auto backend = std::make_unique<engine::ScriptedInput>();
    device = backend.get();
    input = std::make_unique<engine::InputService>(std::move(backend));
    input->SetAxes(AxesWithThrottle());
    store = std::make_unique<engine::PreferenceStore>(dir.path());
    MultiInput::Reset();
    InputManager::Reset();
    MultiInput::SetDevices(input.get());
  }
  ~InputTest() override {
    MultiInput::SetDevices(nullptr);
    MultiInput::Reset();
    InputManager::Reset();
  }

  void Frame(float seconds = 1.0f / 60.0f) { input->Advance(seconds); }

  testsupport::TempDir dir;
  engine::ScriptedInput* device = nullptr;
  std::unique_ptr<engine::InputService> input;
  std::unique_ptr<engine::PreferenceStore> store;
};

}  // namespace game::input_test
