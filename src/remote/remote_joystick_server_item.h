#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// One host in the controller app's list: its name, and the address to dial when it is picked.
class RemoteJoystickServerItem : public engine::Component {
 public:
  // Every enabled entry.
  static std::vector<RemoteJoystickServerItem*> items;

  engine::Handle<engine::Text> ServerName;
  // The address as the discovery reported it.
  std::string IP;
  // The host's name as shown.
  std::string Name;
  // Optional: where the entry shows the address under the name.
  engine::Handle<engine::Text> AddressLabel;

  void Show(const std::string& ip, const std::string& name);
  // Bound to the entry's button.
  void ConnectToServer();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
