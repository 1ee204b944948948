#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files use the cameras and HUD pieces: "CameraRig", "CineCamera",
// "SubCamera", "CameraFacingBillboard", "InGameUIManager", "EnemyLocator" and
// "ResultsTableItem".
void RegisterPresentationComponents(engine::ComponentRegistry& registry);

}  // namespace game
