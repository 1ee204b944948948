// Browser controllers: what a page may say, and the desktop's side of the link with the console
// menu shown, the pages being hand-written WebSocket clients on loopback, each its own phone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/json.h"
#include "remote/web_controller_link.h"
#include "remote/web_controller_protocol.h"
#include "support/controller_link.h"
#include "support/log_capture.h"
#include "support/web_socket_peer.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using engine::LogLevel;
using testsupport::LogCapture;
using testsupport::WebSocketPeer;

// Covers the browser controllers from the inside out: the parser of page messages, the room code
// with its limits on guessing, and the whole link with WebSocket pages. In the last part a page
// opens its socket, joins with the room code and gets a seat with an index and a key. From then on
// its messages feed the same InputManager slots that the app's phones use. Page, Answer and Join
// run the host's frames while they wait, because the game takes in and answers pages during its
// frames.
TEST(WebControllerProtocol, ReadsWhatThePageSendsAndRefusesAnythingElseWhole) {
  const engine::Result<web_controller::PageMessage> controls =
      web_controller::ParsePageMessage(R"({"t":"in","x":-0.5,"y":1,"up":true,"down":false,"fire":true,"alt":true,"n":7})");
  ASSERT_TRUE(controls) << controls.error().message();
  const auto& c = std::get<web_controller::ControlState>(*controls);
  EXPECT_FLOAT_EQ(c.x, -0.5f);
  EXPECT_FLOAT_EQ(c.y, 1.0f);
  EXPECT_TRUE(c.up && !c.down && c.fire && c.secondary);

  const auto join = web_controller::ParsePageMessage(R"({"t":"join","index":2,"key":"ab12","code":"0420"})");
  ASSERT_TRUE(join);
  EXPECT_EQ(std::get<web_controller::JoinRequest>(*join).index, 2);
  // The code stays text, so the leading zero of 0420 survives.
  EXPECT_EQ(std::get<web_controller::JoinRequest>(*join).code, "0420");

  // Each text breaks one rule, and the reason must name it. The index 18446744073709551615 is the
  // largest 64-bit unsigned value and would turn into -1 if it were narrowed before the range
  // check. The code of 17 characters is one over the limit.
  const struct {
    const char* text;
    const char* why;
  } refused[] = {
      {"{not json", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"x":1})", "no kind"},
      {R"({"t":"teleport"})", "unknown kind \"teleport\""},
      {R"({"t":"in","x":0,"boost":true})", "unknown field \"boost\""},
      {R"({"t":"in","x":1.5})", "x is not in -1"},
      {R"({"t":"in","y":"up"})", "y is not a number"},
      {R"({"t":"in","fire":1})", "fire is not true or false"},
      {R"({"t":"in","n":-1})", "n is out of range"},
      {R"({"t":"join","index":5})", "index is out of range"},
      {R"({"t":"join","index":18446744073709551615})", "index is out of range"},
      {R"({"t":"join","code":"12345678901234567"})", "code is longer than 16"},
      {R"({"t":"join","key":7})", "key is not a text"},
      {R"({"t":"ping","n":1.5})", "n is not a whole number"},
  };
  for (const auto& [text, why] : refused) {
    SCOPED_TRACE(text);
    const auto parsed = web_controller::ParsePageMessage(text);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().message().find(why), std::string::npos) << parsed.error().message();
  }
}

TEST(WebRoom, EachVisitHasANewCodeAndGuessingIsBounded) {
  WebRoom room;
  // A room starts closed, and then no code is looked at.
  EXPECT_EQ(room.Try("0000", "127.0.0.2"), WebRoom::Check::Closed);
  std::string last;
  for (int visit = 0; visit < 200; ++visit) {
    ASSERT_TRUE(room.Open());
    ASSERT_EQ(room.code().size(), 4u);
    // Two visits in a row must differ for certain, not just probably: with so short a code, plain
    // chance could repeat one within 200 visits.
    EXPECT_NE(room.code(), last) << "visit " << visit;
    last = room.code();
    room.Close();
  }

  ASSERT_TRUE(room.Open());
  // Picked against the drawn code, so the guess is wrong even when the code happens to be 0000.
  const std::string wrong = room.code() == "0000" ? "0001" : "0000";
  for (int i = 0; i < WebRoom::kTriesPerAddress; ++i) EXPECT_EQ(room.Try(wrong, "127.0.0.2"), WebRoom::Check::Wrong);
  EXPECT_EQ(room.Try(room.code(), "127.0.0.2"), WebRoom::Check::TooManyTries) << "not even the right code now";
  EXPECT_EQ(room.Try(room.code(), "127.0.0.3"), WebRoom::Check::Admitted);

  // Many guessers together: the code itself is drawn again.
  const std::string shown = room.code();
  const uint32_t generation = room.generation();
  // Every guess comes from a new address, so the limit per address does not stop them and the
  // total of wrong codes is what triggers the new draw.
  for (int i = 0; i < WebRoom::kWrongCodesPerCode; ++i) room.Try(shown == "9999" ? "9998" : "9999", "10.0.0." + std::to_string(i));
  EXPECT_NE(room.code(), shown);
  EXPECT_NE(room.generation(), generation);
}

// The console menu with its link for browsers, and pages that speak to it.
class WebControllers : public ::testing::Test {
 protected:
  WebControllers() { engine::Log::SetMinimumLevel(LogLevel::Info); }

  WebControllerLink& link() { return *WebControllerLink::Instance; }
  uint16_t port() {
    const std::string& address = link().JoinAddress();  // http://127.0.0.1:PORT/
    // The last colon is the one before the port, not the one after http, and stoi stops at the
    // closing slash.
    return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  }

  // A page at 127.0.0.`n` with its WebSocket open and seen by the game.
  WebSocketPeer& Page(int n) {
    // Held by pointer, so the references handed out stay good when the vector grows.
    pages_.push_back(std::make_unique<WebSocketPeer>("127.0.0." + std::to_string(n)));
    WebSocketPeer& page = *pages_.back();
    // 101 is the HTTP status for switching protocols, which completes the WebSocket handshake.
    EXPECT_EQ(page.Open(port()), 101);
    // Taken before the next frame runs, so the wait sees the count rise when the game takes in the
    // new page.
    const size_t before = link().Pages();
    host.Until([&] { return link().Pages() > before; });
    return page;
  }
  // The next message of the game to `page`, the host's frames running meanwhile.
  engine::Json Answer(WebSocketPeer& page) {
    std::optional<std::string> text;
    host.Until([&] {
      // Frames that are not text are taken and passed over. If no text comes in time, the result
      // is an empty Json.
      if (std::optional<WebSocketPeer::Frame> frame = page.Next(); frame && frame->opcode == WebSocketPeer::kText) {
        text = frame->payload;
      }
      return text.has_value();
    });
    return text ? engine::ParseJson(*text).value_or(engine::Json()) : engine::Json();
  }
  engine::Json Join(WebSocketPeer& page, const std::string& fields) {
    // The fields are pasted in as raw JSON after a comma, so there must be at least one:
    // "code":"x" gives {"t":"join","code":"x"}.
    page.SendText(R"({"t":"join",)" + fields + "}");
    return Answer(page);
  }
  // Reads the code at the moment of the call, so it stays right after the room has drawn a new
  // one.
  engine::Json JoinWithCode(WebSocketPeer& page) { return Join(page, R"("code":")" + link().room().code() + "\""); }

  testsupport::ControllerHost host;
  // Declared after the host, so the pages are destroyed first, while the game they talk to still
  // exists.
  std::vector<std::unique_ptr<WebSocketPeer>> pages_;
};

TEST_F(WebControllers, PagesWithTheRoomCodeSitAsTheNextMobileSeatsAndAFifthHearsAllSeatsTaken) {
  LogCapture log;
  WebSocketPeer& stranger = Page(2);
  EXPECT_EQ(Join(stranger, R"("code":"x")").value("why", ""), "code");
  EXPECT_EQ(log.Count(LogLevel::Info, {"Refused page", "a wrong room code"}), 1);

  // A phone running the controller app takes the first seat; pages take the next ones.
  host.SeatedPhone(3);
  for (int n = 4; n <= 6; ++n) {
    const engine::Json seat = JoinWithCode(Page(n));
    EXPECT_EQ(seat.value("t", ""), "seat");
    EXPECT_EQ(seat.value("index", 0), n - 2);
  }
  EXPECT_EQ(log.Count(LogLevel::Info, {"Seated phone controller 4 (Mobile4) from 127.0.0.6"}), 1);
  // Its code is right, so the reason has to be the full game and not the code.
  const engine::Json fifth = JoinWithCode(Page(7));
  EXPECT_EQ(fifth.value("t", ""), "refused");
  EXPECT_EQ(fifth.value("why", ""), "full");

  host.ShowPlayerSelection();
  EXPECT_EQ(GameEngine::P2Owner, Owner::Mobile2);
  // Entry 0 is the stranger, so entry 1 is the page in seat 2. The player number comes as a
  // message of its own once the selection has seated the page.
  EXPECT_EQ(Answer(*pages_[1]).value("slot", 0), 2) << "the page hears which player it flies";
}

TEST_F(WebControllers, APressIsOneFramesPrimaryAndTheStickHoldsUntilTheNextMessage) {
  WebSocketPeer& page = Page(2);
  ASSERT_EQ(JoinWithCode(page).value("index", 0), 1);
  page.SendText(R"({"t":"in","x":0.5,"y":1,"fire":true,"n":1})");
  ASSERT_TRUE(host.Until([] { return InputManager::Remote1 && InputManager::Remote1->ShootPrimary; }));
  // Up on the page's stick is y = 1 and arrives as iZ = -1, so the sign is turned on the way.
  EXPECT_EQ(InputManager::Remote1->Input(), engine::Vector3(0.5f, 0.0f, -1.0f));
  // Starts at 1 because the wait above stopped on the frame that carried the press. The page never
  // sends a release, so the trigger must fall by itself while the stick stays.
  int pressedFrames = 1;
  for (int frame = 0; frame < 20; ++frame) {
    host.Frames(1);
    if (InputManager::Remote1->ShootPrimary) ++pressedFrames;
  }
  EXPECT_EQ(pressedFrames, 1);
  EXPECT_EQ(InputManager::Remote1->Input(), engine::Vector3(0.5f, 0.0f, -1.0f));
}

TEST_F(WebControllers, ADroppedPageGetsItsSeatBackWithItsKeyAndNoOneElseDoes) {
  WebSocketPeer& page = Page(2);
  const engine::Json seat = JoinWithCode(page);
  const std::string key = seat.value("key", "");
  ASSERT_FALSE(key.empty());
  page.SendText(R"({"t":"in","x":1,"up":true,"n":1})");
  // Gives the input time to arrive, so the zero stick checked after the hangup is a change.
  host.Run(0.2f);
  page.Hangup();
  ASSERT_TRUE(host.Until([this] { return link().Pages() == 0; }));
  ASSERT_TRUE(InputManager::Remote1);
  EXPECT_EQ(InputManager::Remote1->Input(), engine::Vector3::Zero()) << "its drone hovers while it is away";

  WebSocketPeer& thief = Page(3);
  // Index and key are both right here; the address alone differs, and the join is turned down.
  EXPECT_EQ(Join(thief, R"("index":1,"key":")" + key + "\"").value("why", ""), "round") << "the key is tied to its address";
  WebSocketPeer& back = Page(2);
  // No room code is sent: from the same address, the index and the key are enough to get the seat
  // back.
  const engine::Json again = Join(back, R"("index":1,"key":")" + key + "\"");
  EXPECT_EQ(again.value("t", ""), "seat");
  EXPECT_EQ(again.value("index", 0), 1);
}

TEST_F(WebControllers, BadMessagesAndFloodsAreLoggedAndDroppedAndThePageGoesOn) {
  LogCapture log;
  WebSocketPeer& page = Page(2);
  ASSERT_EQ(JoinWithCode(page).value("index", 0), 1);
  page.SendText(R"({"t":"in","x":1,"warp":9})");
  page.SendText("\x01\x02");
  // A hundred messages in one burst, each of them valid, so what gets them dropped is their
  // number.
  for (int i = 0; i < 100; ++i) page.SendText(R"({"t":"in","x":0.25,"n":)" + std::to_string(i) + "}");
  host.Run(1.2f);  // past the flood's second
  EXPECT_EQ(log.Count(LogLevel::Warning, {"unknown field \"warp\""}), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, {"not JSON"}), 1);
  // One line for the whole flood, not one for each dropped message.
  EXPECT_EQ(log.Count(LogLevel::Warning, {"a flood"}), 1);
  EXPECT_EQ(link().SeatedPages(), 1u);
  // Sent after the flood's second has passed, so this message is answered again on the same socket
  // and seat.
  page.SendText(R"({"t":"ping","n":3})");
  const engine::Json pong = Answer(page);
  EXPECT_EQ(pong.value("t", ""), "pong") << "the page is still served";
}

}  // namespace
}  // namespace game
