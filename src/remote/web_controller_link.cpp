/*
 * Lets browser pages act as controllers beside the phones, using the same seats. Update takes the
 * web service's socket events, which open, close or feed a Page per socket, then passes each
 * seated page's controls to the seats once a frame and reports changed player slots. A page gets
 * its seat with the room code and receives a key, with which it can come back on another
 * connection. OpenRoom starts a visit of the menu with no keys and a newly opened room;
 * RemoteJoystickServer must exist, as it owns the seats.
 */
#include "remote/web_controller_link.h"

#include <algorithm>
#include <cctype>

#include "match/game_engine.h"
#include "net/wire/messages.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/random/secure_random.h"
#include "platform/storage/json.h"
#include "platform/web/lan_address.h"
#include "platform/web/web_page_service.h"
#include "remote/remote_joystick_server.h"

namespace game {

WebControllerLink* WebControllerLink::Instance = nullptr;
uint16_t WebControllerLink::Port = WebControllerLink::PORT;
std::string WebControllerLink::BindAddress;

namespace {

using engine::http::SocketEvent;
using engine::http::SocketId;
using web_controller::Refusal;

constexpr const char* kPageFolder = "web";
constexpr const char* kMatchRig = "templates/match/rig.json";
constexpr size_t kSeatKeyBytes = 16;

// Both forms mean listening on all interfaces. Neither can be dialled, so OpenService then looks
// for a LAN address to show.
bool AnyAddress(const std::string& address) { return address.empty() || address == "0.0.0.0"; }

// "#ff4fd8ff" → "#ff4fd8"; anything that is no colour → empty.
std::string CssColor(const engine::Json& value) {
  if (!value.is_string()) return {};
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() < 7 || text[0] != '#') return {};
  const std::string rgb = text.substr(0, 7);
  // Only the six digits that are kept get checked, so a bad alpha part does no harm, while a short
  // form such as "#fff" already failed the length test. The unsigned char matters because isxdigit
  // is undefined for negative values.
  const bool hex = std::all_of(rgb.begin() + 1, rgb.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
  return hex ? rgb : std::string();
}

// The match rig's player colours, wherever in the template its match controller keeps them.
const engine::Json* FindPlayerColors(const engine::Json& node) {
  // Searches depth first: an array in this node wins over those further down, and among the
  // children the first match wins. The result points into the given tree, which must outlive it.
  if (node.is_object()) {
    if (const auto found = node.find("PlayerColors"); found != node.end() && found->is_array()) return &*found;
  }
  if (!node.is_structured()) return nullptr;
  for (const engine::Json& child : node) {
    if (const engine::Json* found = FindPlayerColors(child)) return found;
  }
  return nullptr;
}

float LiftOf(const web_controller::ControlState& controls) {
  // Level flight is 1. Up alone gives 1.5, down alone 1 - 0.618 = 0.382, and both together 1.5 -
  // 0.618 = 0.882.
  float lift = 1.0f;
  if (controls.up) lift = 1.5f;
  if (controls.down) lift -= 0.618f;
  return lift;
}

}  // namespace

void WebControllerLink::Awake() {
  if (!engine::ClaimKeptSingleton(Instance, *this)) return;
  ownsInstance_ = true;
  LoadSlotColors();
}

void WebControllerLink::OnDestroy() {
  if (!ownsInstance_) return;
  // The seats must not keep connections that point to this object. They are gone already if
  // RemoteJoystickServer was destroyed first, hence the check.
  if (ControllerSeats* shared = seats()) shared->ForgetLink(*this);
  if (engine::WebPageService* web = service()) web->Close();
  Instance = nullptr;
}

engine::WebPageService* WebControllerLink::service() const { return engine().GetService<engine::WebPageService>(); }

ControllerSeats* WebControllerLink::seats() const {
  // Phones and pages share one set of seats, so neither can be given a seat the other holds.
  // Callers have to expect null when the controller link does not exist.
  return RemoteJoystickServer::Instance ? &RemoteJoystickServer::Instance->seats : nullptr;
}

ControllerConnection WebControllerLink::ConnectionOf(SocketId socket) { return {this, static_cast<int64_t>(socket)}; }

void WebControllerLink::LoadSlotColors() {
  const engine::Result<engine::Json> rig = engine().assets().ReadJson(kMatchRig);
  const engine::Json* colors = rig ? FindPlayerColors(*rig) : nullptr;
  if (!colors) {
    engine::Log::Warning("Browser controllers show no drone colours: " + std::string(kMatchRig) + " names none");
    return;
  }
  // A value that is no colour still adds an empty string. Skipping it would shift the later
  // colours to the wrong slots, as entry 0 belongs to slot 1.
  for (const engine::Json& color : *colors) slotColors_.push_back(CssColor(color));
}

std::string WebControllerLink::SlotColor(int slot) const {
  // Slots count from 1. Slot 0, which SlotOf returns for no player, gives an empty colour.
  if (slot < 1 || slot > static_cast<int>(slotColors_.size())) return {};
  return slotColors_[static_cast<size_t>(slot - 1)];
}

void WebControllerLink::OpenRoom() {
  // Cleared before anything can fail, so a key from an earlier visit does not open a seat even
  // when the service or the room stays shut.
  keys_ = {};
  keyAddresses_ = {};
  if (!OpenService()) {
    room_.Close();
    return;
  }
  if (!room_.Open()) return;
  engine::Log::Info("Browser controllers join at " + joinAddress_ + " with room code " + room_.code());
}

// Only the room closes. The service, the pages and their keys stay, so seated pages play on and
// can still rejoin with a key during the match.
void WebControllerLink::CloseRoom() { room_.Close(); }

bool WebControllerLink::OpenService() {
  engine::WebPageService* web = service();
  if (!web) return false;
  if (web->isOpen()) return true;
  // A port that cannot be had is told once; the next visit of the menu tries again.
  engine::WebPageOptions options;
  const std::string& bind = BindAddress;
  if (!AnyAddress(bind)) options.address = bind;
  options.port = Port;
  options.pageFolder = engine().assets().root() / kPageFolder;
  const engine::Result<uint16_t> port = web->Open(options);
  if (!port) {
    if (!serviceFailed_) engine::Log::Error("No browser controllers: " + port.error().message());
    serviceFailed_ = true;
    joinAddress_.clear();
    return false;
  }
  // Reset on success, so that a later failure is logged again.
  serviceFailed_ = false;
  const std::string host = AnyAddress(bind) ? engine::web::PreferredLanAddress(engine::web::LanAddresses()) : bind;
  // Uses the port that Open reports, not the one asked for.
  joinAddress_ = "http://" + host + ":" + std::to_string(*port) + "/";
  return true;
}

std::string WebControllerLink::QrAddress() const {
  if (joinAddress_.empty() || !room_.isOpen()) return joinAddress_;
  // Browsers do not send the part after # with the request, so the code reaches the page's script
  // without being part of the page's address on the server.
  return joinAddress_ + "#code=" + room_.code();
}

size_t WebControllerLink::SeatedPages() const {
  return static_cast<size_t>(std::ranges::count_if(pages_, [](const auto& entry) { return entry.second.index.has_value(); }));
}

void WebControllerLink::Update() {
  if (!ownsInstance_) return;
  const engine::WebPageService* web = service();
  if (!web) return;
  // Events go first, so controls that came in since the last frame take effect in this one. Pages
  // are added and removed only in this step, which keeps the two loops over pages_ that follow
  // valid.
  for (const SocketEvent& event : web->events()) HandleEvent(event);
  for (auto& [socket, page] : pages_) DeliverControls(socket, page);
  ShowSlots();
}

void WebControllerLink::HandleEvent(const SocketEvent& event) {
  if (event.kind == SocketEvent::Kind::Opened) {
    OnOpened(event.socket, event.text);
    return;
  }
  const auto found = pages_.find(event.socket);
  // Events for a socket that is no longer listed are dropped. The handlers below rely on this
  // check and do not look for a missing page themselves.
  if (found == pages_.end()) return;
  Page& page = found->second;
  switch (event.kind) {
    case SocketEvent::Kind::Message: OnText(event.socket, page, event); break;
    case SocketEvent::Kind::Binary: Complain(event.socket, page, "a binary message of " + event.text + " bytes, dropped"); break;
    case SocketEvent::Kind::Dropped:
      Complain(event.socket, page, std::to_string(event.count) + " messages dropped: more came than a frame takes");
      break;
    case SocketEvent::Kind::Closed: OnClosed(event.socket, event.text); break;
    case SocketEvent::Kind::Opened: break;
  }
}

void WebControllerLink::OnOpened(SocketId socket, const std::string& address) {
  Page page;
  page.address = address;
  pages_[socket] = page;
  engine::Log::Info("Browser controller page connected: " + Name(socket, page));
}

void WebControllerLink::OnClosed(SocketId socket, const std::string& why) {
  const auto found = pages_.find(socket);
  Page& page = found->second;
  std::string line = "Browser controller page gone: " + Name(socket, page) + ", " + why;
  if (page.problems > kLoggedProblems) line += "; " + std::to_string(page.problems - kLoggedProblems) + " more problems not logged";
  engine::Log::Info(line);
  // A page that was refused or lost its seat to another has no index any more, so its closing
  // leaves the seat to whoever holds it now.
  if (page.index) {
    if (ControllerSeats* shared = seats()) shared->Drop(ConnectionOf(socket));
  }
  // Must stay last, since page refers to the entry that is erased here.
  pages_.erase(found);
}

void WebControllerLink::OnText(SocketId socket, Page& page, const SocketEvent& event) {
  // Checked before parsing, so messages over the limit cost little. The arrival time counts rather
  // than the present, because a whole frame's messages are handled together.
  if (!WithinRate(socket, page, event.arrived)) return;
  engine::Result<web_controller::PageMessage> message = web_controller::ParsePageMessage(event.text);
  if (!message) {
    Complain(socket, page, "a message dropped: " + message.error().message());
    return;
  }
  if (const auto* controls = std::get_if<web_controller::ControlState>(&*message)) {
    if (!page.index) {
      // A page without a seat may go on sending controls, so only the first one is reported. Seat
      // clears the flag again.
      if (!std::exchange(page.strayControlsTold, true)) Complain(socket, page, "controls from a page without a seat, dropped");
      return;
    }
    OnControls(page, *controls);
  } else if (const auto* join = std::get_if<web_controller::JoinRequest>(&*message)) {
    OnJoin(socket, page, *join);
  } else if (const auto* ping = std::get_if<web_controller::Ping>(&*message)) {
    // The pong tells how many microseconds the ping waited here between its arrival and this
    // answer, which the page cannot measure itself.
    const auto held = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - event.arrived);
    Send(socket, web_controller::PongMessage(ping->n, held.count()));
  }
}

// A second's worth of messages at most; the first one over is told, the rest are only dropped.
bool WebControllerLink::WithinRate(SocketId socket, Page& page, Clock::time_point arrived) {
  // The window does not slide: the first message a second or more after its start opens a new one
  // and resets the count.
  if (arrived - page.windowStart >= std::chrono::seconds(1)) {
    page.windowStart = arrived;
    page.messagesInWindow = 0;
  }
  if (++page.messagesInWindow <= kMaxMessagesPerSecond) return true;
  // Dropped messages are counted too, so this is true for exactly one message per window and a
  // flood causes one complaint a second, not one per message.
  if (page.messagesInWindow == kMaxMessagesPerSecond + 1) {
    Complain(socket, page,
             "a flood: more than " + std::to_string(kMaxMessagesPerSecond) + " messages in a second; the rest of it is dropped");
  }
  return false;
}

void WebControllerLink::OnJoin(SocketId socket, Page& page, const web_controller::JoinRequest& join) {
  ControllerSeats* shared = seats();
  if (!shared) return;
  // A second join on the same connection gets the seat and key it already has; it does not use up
  // another seat.
  if (const std::optional<int32_t> held = shared->IndexOf(ConnectionOf(socket))) {
    Seat(socket, page, *held, keys_[static_cast<size_t>(*held - 1)]);
    return;
  }
  // The key is tried before the code, so a page can return while the room is closed. If that
  // fails, a code sent in the same request still counts.
  if (join.index && join.key && Rejoin(socket, page, join)) return;
  if (!join.code) {
    Refused(socket, room_.isOpen() ? Refusal::NewRound : Refusal::NotNow);
    return;
  }
  JoinWithCode(socket, page, *join.code);
}

// A page's seat is its key's (checked here), not its connection's: every page names port 0,
// so the seats let the key's holder back in from whichever connection it comes.
PhoneOrigin WebControllerLink::OriginOf(const Page& page) { return PhoneOrigin{page.address, 0}; }

// Only the page that was given the seat in this visit of the menu gets it back: the key it
// was given, from the address it had.
bool WebControllerLink::Rejoin(SocketId socket, Page& page, const web_controller::JoinRequest& join) {
  const int32_t index = *join.index;
  if (!ControllerSeats::IsSeatIndex(index)) return false;
  const auto slot = static_cast<size_t>(index - 1);
  // An empty stored key means that no page was given this seat since OpenRoom, so an empty key
  // from a page must not match it.
  if (keys_[slot].empty() || keys_[slot] != *join.key || keyAddresses_[slot] != page.address) return false;
  // The old page has to lose its index before the seat changes hands, or its closing would drop
  // the seat of the page that just took over.
  TakeOverFrom(socket, index);
  const SeatAnswer answer = seats()->LogIn(ConnectionOf(socket), index, OriginOf(page));
  if (!answer.success) return false;
  Seat(socket, page, answer.index, keys_[slot]);
  return true;
}

void WebControllerLink::JoinWithCode(SocketId socket, Page& page, const std::string& code) {
  switch (room_.Try(code, page.address)) {
    case WebRoom::Check::Closed: Refused(socket, Refusal::NotNow); return;
    case WebRoom::Check::TooManyTries: Refused(socket, Refusal::TooManyTries); return;
    case WebRoom::Check::Wrong:
      engine::Log::Info("Refused " + Name(socket, page) + ": a wrong room code");
      Refused(socket, Refusal::WrongCode);
      return;
    case WebRoom::Check::Admitted: break;
  }
  // The key is made before the seat is taken, so that a failure here leaves no seat occupied by a
  // page that was refused.
  const engine::Result<std::string> key = engine::SecureRandomHex(kSeatKeyBytes);
  if (!key) {
    engine::Log::Error("No seat for " + Name(socket, page) + ": " + key.error().message());
    Refused(socket, Refusal::NotNow);
    return;
  }
  // The -1 asks for no particular seat; answer.index tells which one was given.
  const SeatAnswer answer = seats()->LogIn(ConnectionOf(socket), -1, OriginOf(page));
  if (!answer.success) {
    Refused(socket, Refusal::AllSeatsTaken);
    return;
  }
  // Seats count from 1 and the arrays from 0, so seat 3 keeps its key and address in entry 2.
  const auto slot = static_cast<size_t>(answer.index - 1);
  keys_[slot] = *key;
  keyAddresses_[slot] = page.address;
  Seat(socket, page, answer.index, *key);
}

void WebControllerLink::Seat(SocketId socket, Page& page, int32_t index, const std::string& key) {
  page.index = index;
  page.strayControlsTold = false;
  // Remembered so that ShowSlots stays silent until the slot differs from what this message tells.
  page.slotShown = SlotOf(index);
  Send(socket, web_controller::SeatMessage(index, key, page.slotShown, SlotColor(page.slotShown)));
}

// A page that still holds the seat (its player opened the page again elsewhere) hears that it
// is taken and is let go.
void WebControllerLink::TakeOverFrom(SocketId socket, int32_t index) {
  for (auto& [other, page] : pages_) {
    // A page without a seat is skipped as well, because an empty optional equals no index.
    if (other == socket || page.index != index) continue;
    page.index.reset();
    Refused(other, Refusal::SeatTaken);
    // The entry stays in pages_ until the Closed event arrives; erasing it here would break the
    // loop.
    if (engine::WebPageService* web = service()) web->CloseSocket(other);
  }
}

void WebControllerLink::OnControls(Page& page, const web_controller::ControlState& controls) {
  // Presses are counted because a later message in the same frame replaces the controls and would
  // wipe out the press. The cap keeps a burst of presses from firing on long after it ended.
  if (controls.fire) page.waitingPresses = std::min(page.waitingPresses + 1, kMaxWaitingPresses);
  page.controls = controls;
  page.controlsChanged = true;
}

// Once a frame: the newest controls, with one press at most, so that every press is one
// frame's primary fire (one shot, one click in a menu) and none is lost between two frames.
void WebControllerLink::DeliverControls(SocketId socket, Page& page) {
  if (!page.index) return;
  const bool press = page.waitingPresses > 0;
  // After a press one more record must follow to report the release, even if nothing else changed.
  // Two presses in one frame give: press in frame 1, press in frame 2, release in frame 3, and
  // nothing in frame 4.
  if (!page.controlsChanged && !press && !page.pressedLastFrame) return;
  if (press) --page.waitingPresses;
  page.controlsChanged = false;
  page.pressedLastFrame = press;
  const web_controller::ControlState& c = page.controls;
  // The page's y becomes the third component with its sign turned, and the second stays 0: x 0.5
  // and y -1 give {0.5, 0, 1}.
  const RemoteJoystickDataMsg record =
      RemoteJoystickDataMsg::Create(*page.index, {c.x, 0.0f, -c.y}, LiftOf(c), press, c.secondary);
  if (ControllerSeats* shared = seats()) shared->TakeData(engine(), ConnectionOf(socket), record);
}

// The player slot a seated page flies can change as the menu seats it, so it is told anew.
void WebControllerLink::ShowSlots() {
  for (auto& [socket, page] : pages_) {
    if (!page.index) continue;
    const int slot = SlotOf(*page.index);
    // Compared each frame but sent only on a change, so an unchanged slot causes no traffic.
    if (slot == page.slotShown) continue;
    page.slotShown = slot;
    Send(socket, web_controller::SlotMessage(slot, SlotColor(slot)));
  }
}

int WebControllerLink::SlotOf(int32_t index) const {
  const Owner owner = ControllerSeats::OwnerOf(index);
  // The owners are read anew on each call, since they can change between frames. The first match
  // decides, and an owner that matches none gives 0.
  const Owner owners[4] = {GameEngine::P1Owner, GameEngine::P2Owner, GameEngine::P3Owner, GameEngine::P4Owner};
  for (int slot = 0; slot < 4; ++slot) {
    if (owners[slot] == owner) return slot + 1;
  }
  return 0;
}

void WebControllerLink::Refuse(int64_t connection) {
  const auto found = pages_.find(static_cast<SocketId>(connection));
  if (found == pages_.end()) return;
  // Only the seat is lost. The socket stays open, unlike in TakeOverFrom, so the page can send a
  // new join over it.
  found->second.index.reset();
  Refused(found->first, Refusal::NewRound);
}

void WebControllerLink::Send(SocketId socket, const std::string& text) {
  if (engine::WebPageService* web = service()) web->Send(socket, text);
}

void WebControllerLink::Refused(SocketId socket, Refusal refusal) { Send(socket, web_controller::RefusedMessage(refusal)); }

void WebControllerLink::Complain(SocketId socket, Page& page, const std::string& problem) {
  ++page.problems;
  // Later problems are still counted, and OnClosed reports how many went unlogged. This keeps one
  // misbehaving page from filling the log.
  if (page.problems > kLoggedProblems) return;
  std::string line = "Browser controller " + Name(socket, page) + ": " + problem;
  if (page.problems == kLoggedProblems) line += " (further problems of this page are only counted)";
  engine::Log::Warning(line);
}

std::string WebControllerLink::Name(SocketId socket, const Page& page) const {
  std::string name = "page " + std::to_string(socket) + " from " + engine::EscapeForLog(page.address);
  if (page.index) name += " (controller " + std::to_string(*page.index) + ")";
  return name;
}

}  // namespace game
