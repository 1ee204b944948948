/*
 * Turns a broadcast heard from a new address into an entry of the phone's host list. The entry is
 * cloned from the app's template, filled by Show and reported to the app, and with JoinFirstHost
 * set it is joined at once.
 */
#include "remote/remote_joystick_discovery.h"

#include <algorithm>

#include "net/network_text.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_server_item.h"

namespace game {

void RemoteJoystickDiscovery::OnReceivedBroadcast(const std::string& fromAddress, const std::string& data) {
  const auto& items = RemoteJoystickServerItem::items;
  // Only enabled entries are in items, so a host whose entry was disabled is listed again when it
  // is next heard.
  if (std::ranges::any_of(items,
                          [&fromAddress](const RemoteJoystickServerItem* item) { return item->IP == fromAddress; })) {
    return;
  }
  RemoteJoystickClient* app = RemoteJoystickClient::Instance;
  engine::GameObject* list = app ? app->List.get() : nullptr;
  engine::GameObject* entry =
      app ? engine::Instantiate(app->ListItemTemplate, scene(), list ? &list->transform() : nullptr) : nullptr;
  RemoteJoystickServerItem* item = entry ? entry->GetComponent<RemoteJoystickServerItem>() : nullptr;
  if (!item) {
    engine::Log::Error("Heard a game at " + engine::EscapeForLog(fromAddress) +
                       ", but the controller app has no host-list entry to show it in");
    return;
  }
  // Show comes before the join below, since ConnectToServer dials the IP stored here.
  item->Show(fromAddress, CleanPlayerName(data));
  engine::Log::Info("Listed the game of " + engine::EscapeForLog(item->Name) + " at " +
                    engine::EscapeForLog(fromAddress));
  app->ShowHostListed();
  if (RemoteJoystickClient::JoinFirstHost) item->ConnectToServer();
}

}  // namespace game
