// WebSocket connections through the HTTP server and its hub, with a hand-written client on
// loopback that can also misbehave.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_server.h"
#include "platform/http/socket_hub.h"
#include "support/web_socket_peer.h"

namespace {

using namespace engine::http;
using namespace std::chrono_literals;
using testsupport::WebSocketPeer;
using Kind = SocketEvent::Kind;

// Runs a server with a hub at /socket and small limits, and plays the game's part by draining
// hub->Take(). Peers pick their own loopback address, which gives them separate counts for the
// limit of two sockets per address. The idle timeout of 2 s is shorter than the 3 s TakeUntil()
// waits, so a close for silence arrives in time.
class WebSockets : public ::testing::Test {
 protected:
  WebSockets() : server([](const Request&) { return Response{200, "{}"}; }) {}
  void SetUp() override {
    SocketLimits limits;
    limits.maxMessageBytes = 64;
    limits.maxWaitingMessages = 5;
    limits.maxSocketsPerAddress = 2;
    limits.idleTimeout = 2000ms;
    hub = std::make_shared<SocketHub>(limits);
    server.AcceptWebSockets("/socket", hub);
    const engine::Result<uint16_t> bound = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.error().message();
    port = *bound;
  }

  // Hand-overs, as frames make them, until one holds an event that `wanted` accepts.
  std::vector<SocketEvent> TakeUntil(const std::function<bool(const SocketEvent&)>& wanted) {
    std::vector<SocketEvent> all;
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
      // The matching event is stored last, so callers read it with back(). Events behind it in the
      // same hand-over are not returned.
      for (SocketEvent& event : hub->Take()) {
        const bool done = wanted(event);
        all.push_back(std::move(event));
        if (done) return all;
      }
      std::this_thread::sleep_for(5ms);
    }
    // Time ran out: the caller gets whatever came in, which may be nothing or end with another
    // kind of event.
    return all;
  }
  static std::function<bool(const SocketEvent&)> Is(Kind kind) {
    return [kind](const SocketEvent& event) { return event.kind == kind; };
  }
  // 101 is the HTTP status for switching protocols. The Opened event is consumed here, so later
  // hand-overs start after it; a result of 0 means no event came at all.
  SocketId OpenPeer(WebSocketPeer& peer) {
    EXPECT_EQ(peer.Open(port), 101);
    const std::vector<SocketEvent> events = TakeUntil(Is(Kind::Opened));
    return events.empty() ? 0 : events.back().socket;
  }

  Server server;
  std::shared_ptr<SocketHub> hub;
  uint16_t port = 0;
};

TEST_F(WebSockets, TextGoesBothWaysThroughTheHubAndTheGameCanClose) {
  WebSocketPeer peer("127.0.0.2");
  const SocketId socket = OpenPeer(peer);
  ASSERT_NE(socket, 0u);
  peer.SendText(R"({"t":"ping"})");
  const std::vector<SocketEvent> got = TakeUntil(Is(Kind::Message));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().text, R"({"t":"ping"})");
  EXPECT_EQ(got.back().socket, socket);

  // Both texts are queued ahead of the close, so the peer has to receive them before the close
  // frame.
  hub->Send(socket, "first");
  hub->Send(socket, "last");
  hub->Close(socket);
  std::vector<std::string> texts;
  while (std::optional<WebSocketPeer::Frame> frame = peer.Next(2s)) {
    if (frame->opcode == WebSocketPeer::kText) texts.push_back(frame->payload);
    if (frame->opcode == WebSocketPeer::kClose) break;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "last"})) << "what was sent before the close still arrives";
  // 1008 is the policy-violation code of RFC 6455.
  EXPECT_EQ(peer.closeCode(), 1008);
  const std::vector<SocketEvent> closed = TakeUntil(Is(Kind::Closed));
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(closed.back().text, "closed by the game");
}

// Each misbehaviour ends in a Closed event saying why, and the server serves the next client.
TEST_F(WebSockets, OversizedMessagesAndBadFramesEndTheirConnectionOnly) {
  struct Case {
    const char* name;
    std::function<void(WebSocketPeer&)> misbehave;
    const char* why;
  };
  // 65 bytes is one over the limit of 64. RFC 6455 has clients mask their frames, reserves 0x40 in
  // the first byte for extensions, leaves opcode 3 undefined and demands UTF-8 in text, where the
  // byte 0xff can never occur.
  const std::vector<Case> cases = {
      {"oversized", [](WebSocketPeer& p) { p.SendText(std::string(65, 'x')); }, "a message over 64 bytes"},
      {"unmasked", [](WebSocketPeer& p) { p.SendFrame(WebSocketPeer::kText, "hi", false); }, "a bad frame"},
      {"reserved bits", [](WebSocketPeer& p) { p.SendFrame(WebSocketPeer::kText, "hi", true, 0x40); }, "a bad frame"},
      {"unknown opcode", [](WebSocketPeer& p) { p.SendFrame(3, "hi"); }, "a bad frame"},
      {"not UTF-8", [](WebSocketPeer& p) { p.SendText("\xff\xfe"); }, "a bad frame"},
      {"garbage", [](WebSocketPeer& p) { p.SendRaw(std::string(16, '\x01')); }, "a bad frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use one address, which may hold two sockets, so a connection must be gone before
    // the next opens. The OpenSockets() check at the end of each round holds them to that.
    WebSocketPeer peer("127.0.0.3");
    const SocketId socket = OpenPeer(peer);
    c.misbehave(peer);
    EXPECT_TRUE(peer.Closed(3s));
    const std::vector<SocketEvent> events = TakeUntil(Is(Kind::Closed));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().socket, socket);
    EXPECT_NE(events.back().text.find(c.why), std::string::npos) << events.back().text;
    for (const SocketEvent& event : events) EXPECT_NE(event.kind, Kind::Message) << "nothing of it reached the game";
    EXPECT_EQ(hub->OpenSockets(), 0u);
  }
}

TEST_F(WebSockets, BinaryIsToldAsSuchAndAFloodIsCountedNotKept) {
  WebSocketPeer peer("127.0.0.4");
  const SocketId socket = OpenPeer(peer);
  peer.SendFrame(WebSocketPeer::kBinary, "\x01\x02\x03");
  const std::vector<SocketEvent> binary = TakeUntil(Is(Kind::Binary));
  ASSERT_FALSE(binary.empty());
  // A binary frame is reported with its length as the text: three bytes give "3".
  EXPECT_EQ(binary.back().text, "3");

  for (int i = 0; i < 40; ++i) peer.SendText("m" + std::to_string(i));
  // All 40 texts must be in before the single Take(), or an early hand-over would make room for
  // more. Then 5 are kept and 40 - 5 = 35 are counted as dropped.
  std::this_thread::sleep_for(300ms);
  size_t messages = 0, dropped = 0;
  for (const SocketEvent& event : hub->Take()) {
    if (event.kind == Kind::Message) ++messages;
    if (event.kind == Kind::Dropped) dropped += event.count;
    EXPECT_EQ(event.socket, socket);
  }
  EXPECT_EQ(messages, 5u) << "at most maxWaitingMessages wait for one hand-over";
  EXPECT_EQ(dropped, 35u);
  peer.SendText("after");
  const std::vector<SocketEvent> next = TakeUntil(Is(Kind::Message));
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next.back().text, "after") << "the connection goes on";
}

TEST_F(WebSockets, RefusesOtherSitesOtherPathsAndTooManyFromOneAddress) {
  WebSocketPeer foreign("127.0.0.5");
  EXPECT_EQ(foreign.Open(port, "/socket", "http://evil.example"), 403);
  WebSocketPeer same("127.0.0.5");
  EXPECT_EQ(same.Open(port, "/socket", "http://127.0.0.1:" + std::to_string(port)), 101);
  WebSocketPeer elsewhere("127.0.0.5");
  EXPECT_EQ(elsewhere.Open(port, "/other"), 404);
  WebSocketPeer second("127.0.0.5");
  EXPECT_EQ(second.Open(port), 101);
  WebSocketPeer third("127.0.0.5");
  EXPECT_EQ(third.Open(port), 503) << "two a phone's address at most";
  WebSocketPeer other("127.0.0.6");
  EXPECT_EQ(other.Open(port), 101);
}

TEST_F(WebSockets, AClientThatAnswersPingsStaysLongerThanTheIdleTimeout) {
  WebSocketPeer peer("127.0.0.9");
  const SocketId socket = OpenPeer(peer);
  ASSERT_NE(socket, 0u);
  // 5 s is two and a half times the idle timeout. Reading frames in Next() is what answers the
  // pings, so the loop has to keep calling it.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < end) peer.Next(50ms);
  for (const SocketEvent& event : hub->Take()) EXPECT_NE(event.kind, Kind::Closed) << event.text;
  EXPECT_FALSE(peer.Closed());
  peer.SendText("still here");
  const std::vector<SocketEvent> got = TakeUntil(Is(Kind::Message));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().text, "still here");

  // As a browser leaving the page: its close frame, and the connection gone at once.
  peer.SendFrame(WebSocketPeer::kClose, std::string("\x03\xe9", 2));
  // The payload 0x03 0xe9 is 3 * 256 + 233 = 1001, "going away" in RFC 6455. The reason checked
  // below shows that the frame was read although the connection vanished right behind it.
  peer.Hangup();
  const std::vector<SocketEvent> closed = TakeUntil(Is(Kind::Closed));
  ASSERT_FALSE(closed.empty());
  EXPECT_EQ(closed.back().text, "closed by the client");
}

TEST_F(WebSockets, ASilentClientIsClosedAndStoppingEndsEveryConnection) {
  WebSocketPeer silent("127.0.0.7");
  const SocketId quiet = OpenPeer(silent);
  // It never answers the server's pings: Next() is not called, so nothing reads them.
  const std::vector<SocketEvent> events = TakeUntil(Is(Kind::Closed));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().socket, quiet);
  EXPECT_EQ(events.back().text, "silent for too long");

  WebSocketPeer peer("127.0.0.8");
  const SocketId open = OpenPeer(peer);
  server.Stop();
  // The events are taken after Stop(), so the hub must still hold them once the server is down.
  const std::vector<SocketEvent> stopped = TakeUntil(Is(Kind::Closed));
  ASSERT_FALSE(stopped.empty());
  EXPECT_EQ(stopped.back().socket, open);
  EXPECT_TRUE(peer.Closed());
  // The id is stale by now. No check follows, as the point is that the call returns.
  hub->Send(open, "nobody hears this");
}

}  // namespace
