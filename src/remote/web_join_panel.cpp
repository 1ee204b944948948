/*
 * Keeps the join panel in step with the browser controller link by asking it every frame and
 * redrawing only when the QR address differs from the one last shown. Since that address carries
 * the room code, a new code alone is enough to trigger a redraw. Show switches between the two
 * halves of the panel, and DrawQr decides whether there is a picture to show.
 */
#include "remote/web_join_panel.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/math/color.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_service.h"
#include "platform/web/qr_code.h"
#include "remote/web_controller_link.h"

namespace game {
namespace {

// Dark modules on white, as every reader expects them.
constexpr engine::Color kDark{0.04f, 0.06f, 0.1f, 1.0f};
constexpr engine::Color kLight{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void WebJoinPanel::Update() {
  const WebControllerLink* link = WebControllerLink::Instance;
  const bool open = link && link->room().isOpen() && !link->JoinAddress().empty();
  if (!open) {
    // The first frame must call Show even with nothing to offer, or both halves would stay as the
    // scene left them; later, a closed room is drawn once and then left alone.
    if (!shownOnce_ || !shownQrAddress_.empty()) Show({}, {}, {});
    return;
  }
  const std::string qrAddress = link->QrAddress();
  if (shownOnce_ && qrAddress == shownQrAddress_) return;
  Show(qrAddress, link->JoinAddress(), link->room().code());
}

void WebJoinPanel::Show(const std::string& qrAddress, const std::string& address, const std::string& code) {
  shownOnce_ = true;
  // Remembered before drawing, so an address that cannot be encoded is logged once, not on every
  // frame.
  shownQrAddress_ = qrAddress;
  const bool shown = !qrAddress.empty() && DrawQr(qrAddress);
  if (Shown) Shown->SetActive(shown);
  if (Absent) Absent->SetActive(!shown);
  if (Address) Address->text = shown ? address : std::string();
  if (RoomCode) RoomCode->text = shown ? code : std::string();
}

bool WebJoinPanel::DrawQr(const std::string& text) {
  const engine::Result<engine::web::QrCode> code = engine::web::EncodeQr(text);
  if (!code) {
    engine::Log::Error(code.error().message());
    return false;
  }
  engine::UiService* ui = engine().GetService<engine::UiService>();
  // Without a UI service there is nowhere to put the picture, yet the panel still counts as shown,
  // with the address and code as text.
  if (!ui) return true;
  engine::Image picture = engine::web::QrPicture(*code, PixelsPerModule, kDark, kLight);
  // Read before the picture is moved into the sprite library on the next line.
  const engine::Vector2 size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
  ui->sprites().Add(kQrSprite, std::move(picture), size);
  if (Qr) Qr->sprite = engine::Sprite(kQrSprite);
  return true;
}

}  // namespace game
