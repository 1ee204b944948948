/*
 * Tells the component registry which frontend types exist, which of their fields can be filled in
 * and which of their methods can be called, each under a string name. RegisterFrontendComponents
 * is the single way in and passes the same registry to one helper per area. A helper describes
 * plain records with RegisterRecord, components with Register and callable methods with
 * RegisterMethod. Everything is given as pointers to members, so no component instance is needed
 * while registering. The strings are separate from the C++ names: renaming a member breaks the
 * build here, but the string keeps its old value until it is edited too.
 */
#include "frontend/register_frontend.h"

#include "frontend/audio_manager.h"
#include "frontend/console_map_button.h"
#include "frontend/controls_menu.h"
#include "frontend/main_menu_engine.h"
#include "frontend/map_object.h"
#include "frontend/mobile_main_menu_engine.h"
#include "frontend/options_manager.h"
#include "frontend/post_processing_quality.h"
#include "frontend/translatable.h"
#include "frontend/translation_manager.h"
#include "net/brantel_network_discovery.h"
#include "net/wifi_game_discovery.h"
#include "platform/core/content/component_registry.h"
#include "platform/render/scene/post_processing_behaviour.h"
#include "platform/ui/animator.h"
#include "platform/ui/capture_button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"

namespace game {
namespace {

// Describes the Sound record first and then the component whose sounds field is built from such
// entries. MenuSounds has fields only; no method of it can be called by name.
void RegisterAudioManager(engine::ComponentRegistry& registry) {
  registry.RegisterRecord<AudioManager::Sound>([](engine::RecordFields<AudioManager::Sound>& f) {
    f.Add("Name", &AudioManager::Sound::Name).Add("Clip", &AudioManager::Sound::Clip).Add("mixer", &AudioManager::Sound::mixer);
  });
  registry.Register<AudioManager>("AudioManager", [](engine::RecordFields<AudioManager>& f) { f.Add("sounds", &AudioManager::sounds); });
  // The argument type is spelled out as a template parameter and has to match the signature of
  // Play, reference included.
  registry.RegisterMethod<AudioManager, const std::string&>("AudioManager", "Play", &AudioManager::Play);
  registry.Register<MenuSounds>("MenuSounds", [](engine::RecordFields<MenuSounds>& f) {
    f.Add("moveSound", &MenuSounds::moveSound).Add("submitSound", &MenuSounds::submitSound);
  });
}

// Works from the inside out: a single translated text, then the string entry with its id, default
// and translations, then the manager that holds the strings and tables.
void RegisterTranslationManager(engine::ComponentRegistry& registry) {
  registry.RegisterRecord<TranslatedString>([](engine::RecordFields<TranslatedString>& f) {
    f.Add("language", &TranslatedString::language).Add("text", &TranslatedString::text);
  });
  registry.RegisterRecord<TranslationManager::String>([](engine::RecordFields<TranslationManager::String>& f) {
    f.Add("id", &TranslationManager::String::id)
        .Add("defaultString", &TranslationManager::String::defaultString)
        .Add("translations", &TranslationManager::String::translations);
  });
  registry.Register<TranslationManager>("TranslationManager", [](engine::RecordFields<TranslationManager>& f) {
    f.Add("tables", &TranslationManager::tables).Add("strings", &TranslationManager::strings);
  });
}

// Registers fields only, so a Translatable is set up through its data and offers no method to call
// by name.
void RegisterTranslatable(engine::ComponentRegistry& registry) {
  registry.Register<Translatable>("Translatable", [](engine::RecordFields<Translatable>& f) {
    f.Add("target", &Translatable::target).Add("defaultString", &Translatable::defaultString).Add("strings", &Translatable::strings).Add("id", &Translatable::id);
  });
}

// Exposes the panel's controls as fields and the handlers that those controls run as methods.
// FillResolutions and IsOpen are left out, as they are called from code.
void RegisterOptionsManager(engine::ComponentRegistry& registry) {
  registry.Register<OptionsManager>("OptionsManager", [](engine::RecordFields<OptionsManager>& f) {
    using O = OptionsManager;
    // Caller is not in this list because OpenOptionsFor sets it at run time. A handle that is left
    // unfilled is tolerated by OptionsManager for the controls it checks before use, such as the
    // sliders and toggles.
    f.Add("Panel", &O::Panel)
        .Add("quality", &O::quality)
        .Add("resolutions", &O::resolutions)
        .Add("fullscreen", &O::fullscreen)
        .Add("frameCounter", &O::frameCounter)
        .Add("useAccelerometer", &O::useAccelerometer)
        .Add("AccelerometerRow", &O::AccelerometerRow)
        .Add("Controls", &O::Controls)
        .Add("MasterVolume", &O::MasterVolume)
        .Add("MusicVolume", &O::MusicVolume)
        .Add("EffectsVolume", &O::EffectsVolume)
        .Add("FirstSelected", &O::FirstSelected);
  });
  registry.RegisterMethod<OptionsManager>("OptionsManager", "Open", &OptionsManager::Open);
  registry.RegisterMethod<OptionsManager>("OptionsManager", "Close", &OptionsManager::Close);
  // The parameter type follows the kind of control: an int for the position chosen in a dropdown,
  // a bool for a toggle, a float for a slider. For example, choosing the third resolution passes
  // 2, which SetResolution uses as an index into the display modes.
  registry.RegisterMethod<OptionsManager, int>("OptionsManager", "SetResolution", &OptionsManager::SetResolution);
  registry.RegisterMethod<OptionsManager, int>("OptionsManager", "SetQualityLevel", &OptionsManager::SetQualityLevel);
  registry.RegisterMethod<OptionsManager, bool>("OptionsManager", "SetFullscreen", &OptionsManager::SetFullscreen);
  registry.RegisterMethod<OptionsManager, bool>("OptionsManager", "SetShowFrameCounter",
                                               &OptionsManager::SetShowFrameCounter);
  registry.RegisterMethod<OptionsManager, float>("OptionsManager", "SetMasterVolume", &OptionsManager::SetMasterVolume);
  registry.RegisterMethod<OptionsManager, float>("OptionsManager", "SetMusicVolume", &OptionsManager::SetMusicVolume);
  registry.RegisterMethod<OptionsManager, float>("OptionsManager", "SetEffectsVolume", &OptionsManager::SetEffectsVolume);
  registry.RegisterMethod<OptionsManager, bool>("OptionsManager", "SetUseAccelerometer", &OptionsManager::SetUseAccelerometer);
}

// Covers the bindings screen in two components: a row with its key and pad controls and their
// labels, and the menu that holds the rows and the template for them.
void RegisterControlsMenu(engine::ComponentRegistry& registry) {
  registry.Register<ControlsRow>("ControlsRow", [](engine::RecordFields<ControlsRow>& f) {
    f.Add("Name", &ControlsRow::Name)
        .Add("Key", &ControlsRow::Key)
        .Add("KeyLabel", &ControlsRow::KeyLabel)
        .Add("Pad", &ControlsRow::Pad)
        .Add("PadLabel", &ControlsRow::PadLabel);
  });
  registry.Register<ControlsMenu>("ControlsMenu", [](engine::RecordFields<ControlsMenu>& f) {
    // Unlike the options panel, this menu has its Caller registered, so the control that goes with
    // it can be set as data.
    f.Add("Panel", &ControlsMenu::Panel)
        .Add("Rows", &ControlsMenu::Rows)
        .Add("RowTemplate", &ControlsMenu::RowTemplate)
        .Add("Prompt", &ControlsMenu::Prompt)
        .Add("ResetButton", &ControlsMenu::ResetButton)
        .Add("BackButton", &ControlsMenu::BackButton)
        .Add("Caller", &ControlsMenu::Caller);
  });
  registry.RegisterMethod<ControlsMenu>("ControlsMenu", "Open", &ControlsMenu::Open);
  registry.RegisterMethod<ControlsMenu>("ControlsMenu", "Close", &ControlsMenu::Close);
  registry.RegisterMethod<ControlsMenu>("ControlsMenu", "ResetToDefaults", &ControlsMenu::ResetToDefaults);
}

// The order of the entries in profiles matters, because SetProfile uses the quality level as the
// index: entry 0 is for level 0, entry 1 for level 1.
void RegisterPostProcessingQuality(engine::ComponentRegistry& registry) {
  registry.Register<PostProcessingQuality>("PostProcessingQuality", [](engine::RecordFields<PostProcessingQuality>& f) {
    f.Add("behaviours", &PostProcessingQuality::behaviours).Add("profiles", &PostProcessingQuality::profiles);
  });
}

// MapObject is a record and not a component: it lives by value inside other objects, such as the
// maps vector and CurrentMap of the mobile menu. RegisterFrontendComponents describes it ahead of
// both menus.
void RegisterMapObject(engine::ComponentRegistry& registry) {
  registry.RegisterRecord<MapObject>([](engine::RecordFields<MapObject>& f) {
    f.Add("MapName", &MapObject::MapName).Add("SceneName", &MapObject::SceneName).Add("Preview", &MapObject::Preview);
  });
}

// Registers the main menu together with ConsoleMapButton, the button component that carries a map
// of its own.
void RegisterMainMenu(engine::ComponentRegistry& registry) {
  registry.Register<MainMenuEngine>("MainMenuEngine", [](engine::RecordFields<MainMenuEngine>& f) {
    using M = MainMenuEngine;
    // CurrentMap is registered here, while the mobile menu keeps its own CurrentMap out of the
    // registered fields.
    f.Add("Maps", &M::Maps)
        .Add("DecorationBG", &M::DecorationBG)
        .Add("DecorationFG", &M::DecorationFG)
        .Add("GametypeText", &M::GametypeText)
        .Add("AIDifficultyText", &M::AIDifficultyText)
        .Add("MapName", &M::MapName)
        .Add("LoadingScreen", &M::LoadingScreen)
        .Add("LoadingProgress", &M::LoadingProgress)
        .Add("anim", &M::anim)
        .Add("LockScreen1", &M::LockScreen1)
        .Add("LockScreen2", &M::LockScreen2)
        .Add("LockScreen3", &M::LockScreen3)
        .Add("LockScreen4", &M::LockScreen4)
        .Add("P1Drone", &M::P1Drone)
        .Add("P2Drone", &M::P2Drone)
        .Add("P3Drone", &M::P3Drone)
        .Add("P4Drone", &M::P4Drone)
        .Add("NetworkDrone", &M::NetworkDrone)
        .Add("FastDrone", &M::FastDrone)
        .Add("BalancedDrone", &M::BalancedDrone)
        .Add("HeavyDrone", &M::HeavyDrone)
        .Add("PlayerName", &M::PlayerName)
        .Add("PlayerNameText", &M::PlayerNameText)
        .Add("OnlineStatus", &M::OnlineStatus)
        .Add("OnlinePlayerCount", &M::OnlinePlayerCount)
        .Add("NetworkName", &M::NetworkName)
        .Add("LocalGameButton", &M::LocalGameButton)
        .Add("OnlineGameButton", &M::OnlineGameButton)
        .Add("OptionsButton", &M::OptionsButton)
        .Add("FirstMap", &M::FirstMap)
        .Add("OnlinePlayersDrones", &M::OnlinePlayersDrones)
        .Add("OnlineUsernames", &M::OnlineUsernames)
        .Add("CurrentMap", &M::CurrentMap)
        .Add("ControllerDiscovery", &M::ControllerDiscovery)
        .Add("Discovery", &M::Discovery)
        .Add("WiFiServerStart", &M::WiFiServerStart)
        .Add("StartButton", &M::StartButton)
        .Add("LobbyBackButton", &M::LobbyBackButton)
        .Add("LocalNetworkButton", &M::LocalNetworkButton)
        .Add("HostButton", &M::HostButton)
        .Add("LobbyTitle", &M::LobbyTitle)
        .Add("LobbyHint", &M::LobbyHint)
        .Add("SlotDeviceTexts", &M::SlotDeviceTexts)
        .Add("PhoneJoinHint", &M::PhoneJoinHint);
  });
  // The array's element type accepts only non-const methods that take nothing and return void. A
  // method with a parameter does not fit and needs its own RegisterMethod call, as
  // SetInPlayersSelections does below.
  const std::pair<const char*, void (MainMenuEngine::*)()> methods[] = {
      {"ChangeGametype", &MainMenuEngine::ChangeGametype},
      {"ChangeAIDifficulty", &MainMenuEngine::ChangeAIDifficulty},
      {"OpenOptions", &MainMenuEngine::OpenOptions},
      {"ExitGame", &MainMenuEngine::ExitGame},
      {"StartGame", &MainMenuEngine::StartGame},
      {"AnimatorEventSelectLocalGame", &MainMenuEngine::AnimatorEventSelectLocalGame},
      {"AnimatorEventSelectOnlineGame", &MainMenuEngine::AnimatorEventSelectOnlineGame},
      {"AnimatorEventSelectFirstMap", &MainMenuEngine::AnimatorEventSelectFirstMap},
      {"GoOnline", &MainMenuEngine::GoOnline},
      {"WiFiHost", &MainMenuEngine::WiFiHost},
      {"WiFiClient", &MainMenuEngine::WiFiClient},
      {"WiFiHostStart", &MainMenuEngine::WiFiHostStart},
      {"Return", &MainMenuEngine::Return},
      {"AnimatorEventSelectLocalNetwork", &MainMenuEngine::AnimatorEventSelectLocalNetwork},
      {"AnimatorEventSelectLobby", &MainMenuEngine::AnimatorEventSelectLobby},
  };
  // Each pass registers one pair, so adding a method without parameters takes just a new row in
  // the table.
  for (const auto& [name, method] : methods) registry.RegisterMethod<MainMenuEngine>("MainMenuEngine", name, method);
  // Stands outside the table because of its bool parameter, which also has to be named as a
  // template argument.
  registry.RegisterMethod<MainMenuEngine, bool>("MainMenuEngine", "SetInPlayersSelections", &MainMenuEngine::SetInPlayersSelections);

  registry.Register<ConsoleMapButton>("ConsoleMapButton", [](engine::RecordFields<ConsoleMapButton>& f) {
    f.Add("Preview", &ConsoleMapButton::Preview).Add("Map", &ConsoleMapButton::Map);
  });
  // Both methods take no argument: a button works with the Map stored in its own field, so the
  // caller does not have to say which map is meant.
  registry.RegisterMethod<ConsoleMapButton>("ConsoleMapButton", "SetCurrentMap", &ConsoleMapButton::SetCurrentMap);
  registry.RegisterMethod<ConsoleMapButton>("ConsoleMapButton", "StartMap", &ConsoleMapButton::StartMap);
}

// Follows the same pattern as the main menu, with a separate component name, so the two menus can
// share method names such as StartGame and Return without clashing.
void RegisterMobileMainMenu(engine::ComponentRegistry& registry) {
  registry.Register<MobileMainMenuEngine>("MobileMainMenuEngine", [](engine::RecordFields<MobileMainMenuEngine>& f) {
    using M = MobileMainMenuEngine;
    // Only what a scene has to supply is listed. Running state such as index, IsInLobby,
    // CurrentMap and the two timers is not registered and starts from the initial values in the
    // class.
    f.Add("maps", &M::maps)
        .Add("DecorationBG", &M::DecorationBG)
        .Add("DecorationFG", &M::DecorationFG)
        .Add("FastDrone", &M::FastDrone)
        .Add("BalancedDrone", &M::BalancedDrone)
        .Add("HeavyDrone", &M::HeavyDrone)
        .Add("CurrentDroneImage", &M::CurrentDroneImage)
        .Add("CurrentDroneImageNetwork", &M::CurrentDroneImageNetwork)
        .Add("CurrentMapPreviewImage", &M::CurrentMapPreviewImage)
        .Add("CurrentMapTexts", &M::CurrentMapTexts)
        .Add("LoadingScreen", &M::LoadingScreen)
        .Add("LoadingProgress", &M::LoadingProgress)
        .Add("OptionsButton", &M::OptionsButton)
        .Add("GametypeText", &M::GametypeText)
        .Add("AIDifficultyText", &M::AIDifficultyText)
        .Add("OnlinePlayersDrones", &M::OnlinePlayersDrones)
        .Add("OnlineUsernames", &M::OnlineUsernames)
        .Add("PlayerName", &M::PlayerName)
        .Add("anim", &M::anim)
        .Add("WiFiServerStart", &M::WiFiServerStart)
        .Add("Discovery", &M::Discovery)
        .Add("LobbyStatus", &M::LobbyStatus)
        .Add("MultiplayerNote", &M::MultiplayerNote)
        .Add("DroneNameText", &M::DroneNameText)
        .Add("NetworkDroneNameText", &M::NetworkDroneNameText)
        .Add("LobbyPlayerName", &M::LobbyPlayerName)
        .Add("StartButton", &M::StartButton);
  });
  // Holds the actions a touch control can trigger. Methods that refresh the display, such as
  // SetNewMap, SetGametypeText and UpdatePlayersList, are public but not in the table, so they
  // cannot be reached by name. ShowNetworkMap could not be added as a row, since it takes a scene
  // name.
  const std::pair<const char*, void (MobileMainMenuEngine::*)()> methods[] = {
      {"SelectRightMap", &MobileMainMenuEngine::SelectRightMap},
      {"SelectLeftMap", &MobileMainMenuEngine::SelectLeftMap},
      {"DroneLeft", &MobileMainMenuEngine::DroneLeft},
      {"DroneRight", &MobileMainMenuEngine::DroneRight},
      {"ChangeGametype", &MobileMainMenuEngine::ChangeGametype},
      {"ChangeAIDifficulty", &MobileMainMenuEngine::ChangeAIDifficulty},
      {"StartGame", &MobileMainMenuEngine::StartGame},
      {"MultiplayerButton", &MobileMainMenuEngine::MultiplayerButton},
      {"WiFiHost", &MobileMainMenuEngine::WiFiHost},
      {"WiFiClient", &MobileMainMenuEngine::WiFiClient},
      {"WiFiHostStart", &MobileMainMenuEngine::WiFiHostStart},
      {"GoOnline", &MobileMainMenuEngine::GoOnline},
      {"RemoteJoystick", &MobileMainMenuEngine::RemoteJoystick},
      {"OpenOptions", &MobileMainMenuEngine::OpenOptions},
      {"Return", &MobileMainMenuEngine::Return},
      {"ExitGame", &MobileMainMenuEngine::ExitGame},
  };
  // The component name must be the same string as in the Register call above, because the methods
  // are filed under it.
  for (const auto& [name, method] : methods) {
    registry.RegisterMethod<MobileMainMenuEngine>("MobileMainMenuEngine", name, method);
  }
}

}  // namespace

// The helpers sit in an unnamed namespace, so nothing outside can call them, and a new one has no
// effect until it is added here. RegisterMapObject comes before the two menu helpers, whose
// components hold maps.
void RegisterFrontendComponents(engine::ComponentRegistry& registry) {
  RegisterAudioManager(registry);
  RegisterTranslationManager(registry);
  RegisterTranslatable(registry);
  RegisterOptionsManager(registry);
  RegisterControlsMenu(registry);
  RegisterPostProcessingQuality(registry);
  RegisterMapObject(registry);
  RegisterMainMenu(registry);
  RegisterMobileMainMenu(registry);
}

}  // namespace game
