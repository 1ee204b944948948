#pragma once

#include <string_view>

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace game {

// The id under which the bindings in force are saved ("Inputsis", "Inputsfa").
inline constexpr std::string_view kInputBindingsId = "Inputs";

// Installs the default bindings of every owner into MultiInput, over whatever is bound, and
// saves the registry under kInputBindingsId. "Reset to defaults" on the Controls screen.
void InstallDefaultBindings(engine::PreferenceStore& store);

// The bindings for play: the defaults, with the bindings saved under kInputBindingsId (the
// player's own, as the Controls screen left them) over them; names the saved set lacks keep
// their defaults. Saved again, and the devices' movement axes follow the movement keys. Run at
// program start and at the start of every match.
void InstallPlayerBindings(engine::PreferenceStore& store);

// Keeps the bindings in force as the player's own.
void SavePlayerBindings(engine::PreferenceStore& store);

}  // namespace game
