/*
 * Keeps the shared list of enabled host entries and joins the host of the one that is picked. Show
 * fills an entry first; ConnectToServer then uses the stored address and name to stop the
 * discovery and dial through the controller link.
 */
#include "remote/remote_joystick_server_item.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/ui/text.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_discovery.h"
#include "remote/remote_joystick_server.h"

namespace game {

std::vector<RemoteJoystickServerItem*> RemoteJoystickServerItem::items;

void RemoteJoystickServerItem::OnEnable() { items.push_back(this); }

// The list holds plain pointers, so an entry has to leave it before it is destroyed.
void RemoteJoystickServerItem::OnDisable() { std::erase(items, this); }

void RemoteJoystickServerItem::Show(const std::string& ip, const std::string& name) {
  IP = ip;
  Name = name;
  if (engine::Text* label = ServerName.get()) label->text = name;
  if (engine::Text* address = AddressLabel.get()) address->text = ip;
}

void RemoteJoystickServerItem::ConnectToServer() {
  RemoteJoystickServer* link = RemoteJoystickServer::Instance;
  if (!link) {
    engine::Log::Error("This program has no controller link; the phone cannot join " + engine::EscapeForLog(IP));
    return;
  }
  RemoteJoystickClient* app = RemoteJoystickClient::Instance;
  // Once a host is picked the list is done: no other host's announcement may start a second join.
  BrantelNetworkDiscovery* discovery = app && app->Discovery ? app->Discovery.get() : BrantelNetworkDiscovery::Instance;
  if (discovery && discovery->running()) discovery->StopBroadcast();
  engine::Log::Info("Joining the game of " + engine::EscapeForLog(Name) + " at " + engine::EscapeForLog(IP) +
                    " as a controller");
  if (app) app->ShowJoining(Name);
  // SetupHost must come first, because Connect without an open host only stores the address. It
  // also closes any host left from an earlier join.
  link->SetupHost(false);
  link->Connect(IP);
}

}  // namespace game
