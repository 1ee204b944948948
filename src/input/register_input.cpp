/*
 * Makes MobileControls usable from content: the registry learns which fields a record may fill and
 * which methods can be called by name. `player` is not among those fields, so a record cannot set
 * it through this registration.
 */
#include "input/register_input.h"

#include "input/mobile_controls.h"
#include "platform/core/content/component_registry.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_joystick.h"

namespace game {

void RegisterInputComponents(engine::ComponentRegistry& registry) {
  registry.Register<MobileControls>("MobileControls", [](engine::RecordFields<MobileControls>& f) {
    f.Add("Joystick", &MobileControls::Joystick).Add("BulletImage", &MobileControls::BulletImage);
  });
  // The strings are the names the registry knows, so a method renamed in C++ should keep its
  // string. SwitchFire names bool as a further template argument because it takes the held state.
  registry.RegisterMethod<MobileControls>("MobileControls", "LiftUpDown", &MobileControls::LiftUpDown);
  registry.RegisterMethod<MobileControls>("MobileControls", "LiftUpUp", &MobileControls::LiftUpUp);
  registry.RegisterMethod<MobileControls>("MobileControls", "LiftDownDown", &MobileControls::LiftDownDown);
  registry.RegisterMethod<MobileControls>("MobileControls", "LiftDownUp", &MobileControls::LiftDownUp);
  registry.RegisterMethod<MobileControls, bool>("MobileControls", "SwitchFire", &MobileControls::SwitchFire);
  registry.RegisterMethod<MobileControls>("MobileControls", "ShootPrimary", &MobileControls::ShootPrimary);
}

}  // namespace game
