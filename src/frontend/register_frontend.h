#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files use the menus' components: "MainMenuEngine",
// "ConsoleMapButton", "MobileMainMenuEngine", "OptionsManager", "PostProcessingQuality", "AudioManager",
// "TranslationManager" and "Translatable", with their records and methods.
void RegisterFrontendComponents(engine::ComponentRegistry& registry);

}  // namespace game
