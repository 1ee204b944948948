/*
 * Hands its map to the main menu and asks the menu to start; StartMap loads whatever map the menu
 * holds, so SetCurrentMap has to run first.
 */
#include "frontend/console_map_button.h"

#include "frontend/main_menu_engine.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace game {

void ConsoleMapButton::Start() {
  if (Preview) Preview->sprite = Map.Preview;
}

void ConsoleMapButton::SetCurrentMap() {
  MainMenuEngine* menu = MainMenuEngine::Instance;
  if (!menu) return;
  menu->CurrentMap = Map;
  for (const auto& label : menu->MapName) {
    if (label) label->text = Map.MapName;
  }
}

void ConsoleMapButton::StartMap() {
  if (MainMenuEngine::Instance) MainMenuEngine::Instance->StartGame();
}

}  // namespace game
