#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace game {

// Beside the player slots of the console menu: how a phone joins from its browser. A QR code
// that opens the controller page with the room code in it, the short address to type, and the
// room code; drawn again whenever the code changes. Without a page served it shows `Absent`
// instead of `Shown`.
class WebJoinPanel : public engine::Component {
 public:
  static constexpr const char* kQrSprite = "web_join_qr";

  engine::Handle<engine::UiImage> Qr;
  engine::Handle<engine::Text> Address;
  engine::Handle<engine::Text> RoomCode;
  engine::Handle<engine::GameObject> Shown;
  engine::Handle<engine::GameObject> Absent;
  // Pixels a module of the QR code: the picture stays sharp at the size the scene draws it.
  int PixelsPerModule = 6;

 protected:
  void Update() override;

 private:
  void Show(const std::string& qrAddress, const std::string& address, const std::string& code);
  bool DrawQr(const std::string& text);

  std::string shownQrAddress_;
  bool shownOnce_ = false;
};

}  // namespace game
