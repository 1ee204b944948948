/*
 * Runs the options panel: it restores saved settings at startup, then applies and saves what the
 * player changes. Start puts the saved display and volumes into force before it fills the
 * controls, so they show what is in use. Later the Set methods take a control's new value, hand it
 * to the window, mixer, frame counter or input manager, and write it to SavedData. Update notes
 * when a control in the interface holds the keys, and LateUpdate uses that note to decide whether
 * a pause release closes the panel.
 */
#include "frontend/options_manager.h"

#include "frontend/controls_menu.h"
#include "frontend/post_processing_quality.h"
#include "frontend/saved_data.h"
#include "input/control_bindings.h"
#include "input/input_manager.h"
#include "input/multi_input.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/window_service.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace game {

OptionsManager* OptionsManager::Instance = nullptr;

void OptionsManager::Awake() { engine::ClaimKeptSingleton(Instance, *this); }

// Only the instance the pointer refers to may clear it; otherwise destroying a second copy would
// cut the callers off from the panel still in use.
void OptionsManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

engine::Window* OptionsManager::window() const {
  engine::WindowService* service = engine().GetService<engine::WindowService>();
  return service ? &service->window() : nullptr;
}

// The display as the player left it, unless this run was started with a size or mode of its own.
void OptionsManager::RestoreDisplay() {
  engine::Window* screen = window();
  if (!screen) return;
  const auto level = SavedData::GraphicsQuality();
  // Quality and mode are held back separately: a run that fixes only its quality still gets the
  // saved resolution, and the other way round.
  if (level && !screen->keepsQuality()) {
    screen->SetQualityLevel(engine::QualityLevelFromIndex(*level));
    PostProcessingQuality::UpdateAll();
  }
  if (screen->keepsMode()) return;
  const std::optional<bool> full = SavedData::Fullscreen();
  // A saved resolution with no saved full-screen choice is applied windowed. A full-screen choice
  // without a resolution switches the mode alone and names no size.
  if (const auto mode = SavedData::Resolution()) {
    screen->SetResolution(*mode, full.value_or(false));
  } else if (full) {
    screen->SetFullscreen(*full);
  }
}

void OptionsManager::OfferTiltOnlyWithAnAccelerometer() {
  const auto* devices = engine().GetService<engine::InputService>();
  if (AccelerometerRow) AccelerometerRow->SetActive(devices && devices->hasAccelerometer());
}

void OptionsManager::Start() {
  RestoreDisplay();
  OfferTiltOnlyWithAnAccelerometer();
  if (resolutions) FillResolutions();
  const float master = SavedData::MasterVolume();
  const float music = SavedData::MusicVolume();
  const float effects = SavedData::EffectsVolume();
  // The mixer is set directly because a slider that already shows the saved value does not run its
  // handler, and the volume would then never reach the mixer.
  SetMixer("MasterVolume", master);
  SetMixer("MusicVolume", music);
  SetMixer("EffectsVolume", effects);
  // Putting a value into a control runs its handler only when it differs from what it showed.
  if (MasterVolume) MasterVolume->SetValue(master);
  if (MusicVolume) MusicVolume->SetValue(music);
  if (EffectsVolume) EffectsVolume->SetValue(effects);
  // The display controls show what is in force without saving it: a setting is kept once the
  // player has chosen it.
  if (engine::Window* screen = window()) {
    if (quality) quality->SetValueWithoutNotify(static_cast<int>(screen->qualityLevel()));
    if (fullscreen) fullscreen->SetIsOnWithoutNotify(screen->IsFullscreen());
  }
  ShowWhetherTheCounterIsOn();
  if (useAccelerometer) useAccelerometer->SetIsOn(SavedData::UseAccelerometer());
}

void OptionsManager::ShowWhetherTheCounterIsOn() {
  const auto* render = engine().GetService<engine::RenderService>();
  if (frameCounter && render) frameCounter->SetIsOnWithoutNotify(render->frameCounter().visible());
}

void OptionsManager::Update() {
  // A press that closed an open list (Escape cancels it) is not also the one that closes the
  // panel. The list may have closed earlier in this very frame, so a press in the frame after
  // the list was last seen open still belongs to it.
  const auto* devices = engine().GetService<engine::InputService>();
  const engine::EventSystem* events = engine::EventSystem::Current(engine());
  const engine::Selectable* selected = events ? events->currentSelectable() : nullptr;
  // A list seen open in frame 100 stores 101, so a pause press in frame 101 is still counted as
  // the list's own.
  if (devices && selected && selected->HasModalFocus()) modalFrame_ = devices->frame() + 1;
}

void OptionsManager::LateUpdate() {
  // Late, so that the pause control that closes the panel is not also taken by the pause
  // menu or the main menu in the same frame.
  if (!MultiInput::IsUp("Pause")) return;
  const auto* devices = engine().GetService<engine::InputService>();
  if (devices && !PauseReleasedAfter(*devices, modalFrame_)) return;
  // The bindings screen lies over the panel and takes the release first, so one press never closes
  // both.
  if (ControlsMenu* controls = Controls.get(); controls && controls->IsOpen()) {
    controls->OnPauseReleased();
    return;
  }
  Close();
}

bool OptionsManager::IsOpen() const { return Panel && Panel->activeSelf(); }

void OptionsManager::Open() {
  // Opening twice leaves the selection where the player has moved it.
  if (IsOpen() || !Panel) return;
  ShowWhetherTheCounterIsOn();
  Panel->SetActive(true);
  engine::EventSystem::Select(engine(), FirstSelected.get());
}

void OptionsManager::Close() {
  if (!IsOpen()) return;
  Panel->SetActive(false);
  engine::EventSystem::Select(engine(), Caller.get());
}

void OptionsManager::FillResolutions() {
  engine::Dropdown* list = resolutions.get();
  engine::Window* screen = window();
  if (!list || !screen) return;
  const engine::DisplayMode current = screen->CurrentMode();
  std::vector<std::string> options;
  int selected = 0;
  const auto modes = screen->DisplayModes();
  for (size_t i = 0; i < modes.size(); ++i) {
    options.push_back(modes[i].ToString());
    // The loop does not stop at a match, so of several modes with the same size the last is
    // selected: matches at 3 and 4 give 4. With no match, entry 0 stays selected.
    if (modes[i].width == current.width && modes[i].height == current.height) selected = static_cast<int>(i);
  }
  list->options = std::move(options);
  list->SetValueWithoutNotify(selected);
}

void OptionsManager::SetResolution(int res) {
  engine::Window* screen = window();
  if (!screen) return;
  const auto modes = screen->DisplayModes();
  // The index counts into DisplayModes() in the order FillResolutions listed it, so the two must
  // keep using the same unfiltered order.
  if (res < 0 || res >= static_cast<int>(modes.size())) return;
  const bool full = screen->IsFullscreen();
  // A mode the window refuses is not saved, so the next start does not ask for it again.
  if (!screen->SetResolution(modes[static_cast<size_t>(res)], full)) return;
  SavedData::SetResolution(modes[static_cast<size_t>(res)]);
  SavedData::SetFullscreen(full);
}

void OptionsManager::SetQualityLevel(int qualityIndex) {
  // The converted level is what gets saved, not the raw index. The window must have the level
  // before UpdateAll, because each instance reads it back from there.
  const engine::QualityLevel level = engine::QualityLevelFromIndex(qualityIndex);
  if (engine::Window* screen = window()) screen->SetQualityLevel(level);
  SavedData::SetGraphicsQuality(static_cast<int>(level));
  PostProcessingQuality::UpdateAll();
}

void OptionsManager::SetShowFrameCounter(bool show) {
  if (auto* render = engine().GetService<engine::RenderService>()) render->frameCounter().SetVisible(show);
  SavedData::SetShowFrameCounter(show);
}

void OptionsManager::SetFullscreen(bool isFullscreen) {
  if (engine::Window* screen = window()) screen->SetFullscreen(isFullscreen);
  SavedData::SetFullscreen(isFullscreen);
  // The switch can change the current mode, so the list is rebuilt to select the entry that
  // matches it now.
  FillResolutions();
}

void OptionsManager::SetMixer(const char* parameter, float volume) const {
  if (engine::AudioSystem* audio = engine().GetService<engine::AudioSystem>()) audio->mixer().SetFloat(parameter, volume);
}

void OptionsManager::SetMasterVolume(float volume) {
  SetMixer("MasterVolume", volume);
  SavedData::SetMasterVolume(volume);
}

void OptionsManager::SetMusicVolume(float volume) {
  SetMixer("MusicVolume", volume);
  SavedData::SetMusicVolume(volume);
}

void OptionsManager::SetEffectsVolume(float volume) {
  SetMixer("EffectsVolume", volume);
  SavedData::SetEffectsVolume(volume);
}

void OptionsManager::SetUseAccelerometer(bool value) {
  InputManager::UseAccelerometer = value;
  SavedData::SetUseAccelerometer(value);
}

// The caller is stored even when the panel was already open, so the latest caller gets the
// selection back. Close is what reads it, which is why it can be set after Open.
void OpenOptionsFor(engine::Selectable* caller) {
  if (!OptionsManager::Instance) return;
  OptionsManager::Instance->Open();
  OptionsManager::Instance->Caller = caller;
}

bool OptionsPanelIsOpen() { return OptionsManager::Instance && OptionsManager::Instance->IsOpen(); }

}  // namespace game
