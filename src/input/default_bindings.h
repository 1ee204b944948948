#pragma once

#include <string_view>

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace game {

// The id under which the bindings in force are saved ("Inputsis", "Inputsfa").
inline constexpr std::string_view kInputBindingsId = "Inputs";

// Installs the default bindings of every owner into MultiInput, over whatever is bound, and
// saves the registry under kInputBindingsId. Run at the start of every match.
void InstallDefaultBindings(engine::PreferenceStore& store);

}  // namespace game
