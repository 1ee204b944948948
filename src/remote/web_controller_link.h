#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/http/socket_hub.h"
#include "remote/controller_seats.h"
#include "remote/web_controller_protocol.h"
#include "remote/web_room.h"

namespace engine {
class WebPageService;
}  // namespace engine

namespace game {

// Phones as gamepads with nothing installed: the game serves the controller page itself, and
// each browser that opens it and names the room code shown on the screen is seated like a
// phone running the controller app (ControllerSeats: the next free controller index, owner
// Mobile1 … Mobile4, its drone hovering while its page is away). The page reconnects by
// itself and gets its seat back with the key it was given.
// Socket events reach this component at the start of a frame, never on another thread.
// One lives for the whole run, above every scene.
class WebControllerLink : public engine::Component, public ControllerLink {
 public:
  static constexpr uint16_t PORT = 25243;
  // A page sends 25 control messages a second and one on every press and release; past this
  // many in one second the rest of that second is dropped.
  static constexpr int kMaxMessagesPerSecond = 60;
  // Presses kept for a page whose presses come faster than frames (each is one frame's press).
  static constexpr int kMaxWaitingPresses = 4;
  // Problems of one page told one by one in the log; the rest are counted.
  static constexpr int kLoggedProblems = 5;

  static WebControllerLink* Instance;
  // The port the page is served on (the command line's --web-port; 0: any free port), and the
  // address it listens on (--net-bind; empty: every address, the page naming this machine's
  // address on the local network).
  static uint16_t Port;
  static std::string BindAddress;

  // A visit of the console menu: the page served (from the first visit on, through every match
  // and back), a new room code drawn, the seat keys of the last visit void.
  void OpenRoom();
  // The menu is gone: nobody new joins until it shows a new code.
  void CloseRoom();

  const WebRoom& room() const { return room_; }
  // "http://<this machine's address on the local network>:<port>/", empty while nothing is
  // served; and the same with the room code, for the QR code.
  const std::string& JoinAddress() const { return joinAddress_; }
  std::string QrAddress() const;
  // Pages connected now, and those among them that hold a seat.
  size_t Pages() const { return pages_.size(); }
  size_t SeatedPages() const;
  // The drone colour of player slot 1 … 4 as CSS ("#rrggbb"); empty when unknown.
  std::string SlotColor(int slot) const;

  // ControllerLink: a new visit of the menu took this page's seat; it may join again with the
  // new code.
  void Refuse(int64_t connection) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Clock = std::chrono::steady_clock;

  struct Page {
    std::string address;
    std::optional<int32_t> index;
    web_controller::ControlState controls;
    bool controlsChanged = false;
    int waitingPresses = 0;
    bool pressedLastFrame = false;
    int slotShown = -1;
    Clock::time_point windowStart{};
    int messagesInWindow = 0;
    int problems = 0;
    bool strayControlsTold = false;
  };

  engine::WebPageService* service() const;
  ControllerSeats* seats() const;
  ControllerConnection ConnectionOf(engine::http::SocketId socket);
  static PhoneOrigin OriginOf(const Page& page);
  bool OpenService();

  void HandleEvent(const engine::http::SocketEvent& event);
  void OnOpened(engine::http::SocketId socket, const std::string& address);
  void OnClosed(engine::http::SocketId socket, const std::string& why);
  void OnText(engine::http::SocketId socket, Page& page, const engine::http::SocketEvent& event);
  bool WithinRate(engine::http::SocketId socket, Page& page, Clock::time_point arrived);
  void OnJoin(engine::http::SocketId socket, Page& page, const web_controller::JoinRequest& join);
  bool Rejoin(engine::http::SocketId socket, Page& page, const web_controller::JoinRequest& join);
  void JoinWithCode(engine::http::SocketId socket, Page& page, const std::string& code);
  void Seat(engine::http::SocketId socket, Page& page, int32_t index, const std::string& key);
  void TakeOverFrom(engine::http::SocketId socket, int32_t index);
  void OnControls(Page& page, const web_controller::ControlState& controls);
  void Send(engine::http::SocketId socket, const std::string& text);
  void Refused(engine::http::SocketId socket, web_controller::Refusal refusal);

  void DeliverControls(engine::http::SocketId socket, Page& page);
  void ShowSlots();
  int SlotOf(int32_t index) const;
  void Complain(engine::http::SocketId socket, Page& page, const std::string& problem);
  std::string Name(engine::http::SocketId socket, const Page& page) const;
  void LoadSlotColors();

  WebRoom room_;
  std::string joinAddress_;
  std::map<engine::http::SocketId, Page> pages_;
  // The seat each key gives back, and the address it was given to, in this visit of the menu.
  std::array<std::string, ControllerSeats::kSeats> keys_{};
  std::array<std::string, ControllerSeats::kSeats> keyAddresses_{};
  std::vector<std::string> slotColors_;
  bool ownsInstance_ = false;
  bool serviceFailed_ = false;
};

}  // namespace game
