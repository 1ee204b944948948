#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Dropdown;
class Selectable;
class Slider;
class Toggle;
class Window;
}  // namespace engine

namespace game {

class ControlsMenu;

// The options panel, one for the whole run: graphics quality, resolution, full screen, the
// frame counter, the three volumes and steering by tilt. Volumes and the tilt switch are
// saved at once.
class OptionsManager : public engine::Component {
 public:
  static OptionsManager* Instance;

  engine::Handle<engine::GameObject> Panel;
  engine::Handle<engine::Dropdown> quality;
  engine::Handle<engine::Dropdown> resolutions;
  engine::Handle<engine::Toggle> fullscreen;
  engine::Handle<engine::Toggle> frameCounter;
  engine::Handle<engine::Toggle> useAccelerometer;
  // The tilt switch with its label: shown only on a device that can be tilted.
  engine::Handle<engine::GameObject> AccelerometerRow;
  // The screen of every binding, opened from the panel.
  engine::Handle<ControlsMenu> Controls;
  engine::Handle<engine::Slider> MasterVolume;
  engine::Handle<engine::Slider> MusicVolume;
  engine::Handle<engine::Slider> EffectsVolume;
  engine::Handle<engine::Selectable> FirstSelected;
  engine::Handle<engine::Selectable> Caller;

  bool IsOpen() const;
  void Open();
  void Close();
  void FillResolutions();
  void SetResolution(int res);
  void SetQualityLevel(int qualityIndex);
  void SetFullscreen(bool isFullscreen);
  void SetMasterVolume(float volume);
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  void SetUseAccelerometer(bool value);
  // The frames-per-second counter over the screen (F3 in a window does the same).
  void SetShowFrameCounter(bool show);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Window* window() const;
  void RestoreDisplay();
  void OfferTiltOnlyWithAnAccelerometer();
  // F3 switches the counter too, so the toggle is brought up to date whenever it is shown.
  void ShowWhetherTheCounterIsOn();

  // The input frame in which a list or key field of the panel last held every key.
  std::uint64_t modalFrame_ = 0;
  void SetMixer(const char* parameter, float volume) const;
};

// Opens the panel for a control that gets the selection back when it closes.
void OpenOptionsFor(engine::Selectable* caller);
bool OptionsPanelIsOpen();

}  // namespace game
