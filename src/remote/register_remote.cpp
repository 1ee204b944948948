/*
 * Registers the components of the phone controller feature: the link on the game's side, the
 * controller app with its host list, and the browser controllers with their join panel. Besides
 * fields, it registers handler methods by name, which lets the controls of a scene call them. The
 * strings are what files refer to, so they must stay the same when a C++ member is renamed.
 */
#include "remote/register_remote.h"

#include <utility>

#include "platform/core/content/component_registry.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_joystick.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_discovery.h"
#include "remote/remote_joystick_server.h"
#include "remote/remote_joystick_server_item.h"
#include "remote/web_controller_link.h"
#include "remote/web_join_panel.h"

namespace game {
namespace {

void RegisterClient(engine::ComponentRegistry& registry) {
  using C = RemoteJoystickClient;
  registry.Register<C>("RemoteJoystickClient", [](engine::RecordFields<C>& f) {
    f.Add("Joystick", &C::Joystick)
        .Add("SendRate", &C::SendRate)
        .Add("anim", &C::anim)
        .Add("ListItemTemplate", &C::ListItemTemplate)
        .Add("List", &C::List)
        .Add("Discovery", &C::Discovery)
        .Add("Status", &C::Status)
        .Add("ControllerLabel", &C::ControllerLabel)
        .Add("SecondarySwitch", &C::SecondarySwitch)
        .Add("EmptyListNote", &C::EmptyListNote);
  });
  // Handlers without arguments share one signature and fit in a table. The lift handlers come in
  // pairs, one setting a flag and one clearing it; without LiftUpUp, a lift button once pressed
  // would stay held. Recover belongs with ShootPrimaryButton in the same way, as it allows the
  // next shot.
  const std::pair<const char*, void (C::*)()> methods[] = {
      {"LiftUpDown", &C::LiftUpDown}, {"LiftUpUp", &C::LiftUpUp}, {"LiftDownDown", &C::LiftDownDown},
      {"LiftDownUp", &C::LiftDownUp}, {"Recover", &C::Recover},   {"ShootPrimaryButton", &C::ShootPrimaryButton},
      {"Disconnect", &C::Disconnect},
  };
  for (const auto& [name, method] : methods) registry.RegisterMethod<C>("RemoteJoystickClient", name, method);
  // Kept out of the table because it takes the switch's new state as a bool, so its member pointer
  // has another type.
  registry.RegisterMethod<C, bool>("RemoteJoystickClient", "SwitchFire", &C::SwitchFire);
}

void RegisterHostList(engine::ComponentRegistry& registry) {
  registry.Register<RemoteJoystickDiscovery>(
      "RemoteJoystickDiscovery", [](engine::RecordFields<RemoteJoystickDiscovery>& f) {
        f.Add("m_BroadcastPort", &RemoteJoystickDiscovery::m_BroadcastPort)
            .Add("m_BroadcastKey", &RemoteJoystickDiscovery::m_BroadcastKey)
            .Add("m_BroadcastVersion", &RemoteJoystickDiscovery::m_BroadcastVersion)
            .Add("m_BroadcastSubVersion", &RemoteJoystickDiscovery::m_BroadcastSubVersion);
      });
  using I = RemoteJoystickServerItem;
  registry.Register<I>("RemoteJoystickServerItem", [](engine::RecordFields<I>& f) {
    f.Add("ServerName", &I::ServerName).Add("AddressLabel", &I::AddressLabel);
  });
  // The list entry's own handler, registered under the entry's component name and not under the
  // client's.
  registry.RegisterMethod<I>("RemoteJoystickServerItem", "ConnectToServer", &I::ConnectToServer);
}

void RegisterBrowserControllers(engine::ComponentRegistry& registry) {
  // Has no fields to set from a file, so the name alone is registered, as for RemoteJoystickServer
  // below.
  registry.Register<WebControllerLink>("WebControllerLink");
  using P = WebJoinPanel;
  registry.Register<P>("WebJoinPanel", [](engine::RecordFields<P>& f) {
    f.Add("Qr", &P::Qr)
        .Add("Address", &P::Address)
        .Add("RoomCode", &P::RoomCode)
        .Add("Shown", &P::Shown)
        .Add("Absent", &P::Absent)
        .Add("PixelsPerModule", &P::PixelsPerModule);
  });
}

}  // namespace

void RegisterRemoteComponents(engine::ComponentRegistry& registry) {
  registry.Register<RemoteJoystickServer>("RemoteJoystickServer");
  RegisterClient(registry);
  RegisterHostList(registry);
  RegisterBrowserControllers(registry);
}

}  // namespace game
