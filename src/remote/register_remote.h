#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files hold the controller link "RemoteJoystickServer" (a later copy
// in another scene destroys itself; the runtime keeps one from the start) and the controller
// app's "RemoteJoystickClient", "RemoteJoystickDiscovery" and "RemoteJoystickServerItem".
void RegisterRemoteComponents(engine::ComponentRegistry& registry);

}  // namespace game
