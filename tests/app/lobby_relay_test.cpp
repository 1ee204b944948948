// The service's relay: links admitted only with the access token of their place, traffic
// only between the members of one match, and matches that go when their host does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/wire_dictionary.h"
#include "platform/net/enet_transport.h"
#include "support/lobby_process.h"

namespace {

using namespace engine::net;
using namespace std::chrono_literals;
using engine::Json;
using testsupport::Fetch;
using testsupport::LobbyProcess;

// Drives the relay of a real lobby process with several game transports inside one test process. A
// test gets a Ticket over HTTP by creating or joining a match, registers its token with a Player's
// transport and links through the relay as host or member. Nothing moves by itself: PumpUntil
// polls the players it is given until a condition holds or time runs out. Each Player keeps the
// full history of its events, and the tests count in that history. The host must be connected
// before members link to its match.
struct Ticket {
  uint64_t networkId = 0;
  uint16_t nodeId = 0;
  std::string token;
};

// One copy of the game's transport with one host, as a player's program holds it.
struct Player {
  // Tests send on channels 0 and 1, which are the reliable and the unreliable one in the order
  // added here. Letting the system pick the port allows several players on one loopback address.
  Player() {
    HostTopology topology;
    topology.config.AddChannel(QosType::Reliable);
    topology.config.AddChannel(QosType::Unreliable);
    topology.compressionDictionary = game::WireCompressionDictionary();
    host = transport.AddHost(topology, kAnyPort, "127.0.0.1");
  }
  // Drains the connection events, then the relay events, then flushes, so that messages a test has
  // queued go out on the next turn of PumpUntil.
  void Poll() {
    std::vector<uint8_t> buffer(kMaxMessageSize);
    for (NetEvent event; (event = transport.Receive(host, buffer)).type != NetEventType::Nothing;) {
      events.push_back(event);
      // The buffer is reused for the next event, so the payload is copied out, cut to the size the
      // event reports.
      if (event.type == NetEventType::Data) received.emplace_back(buffer.begin(), buffer.begin() + event.size);
    }
    for (RelayEvent event; (event = transport.ReceiveRelayEvent(host)).type != RelayEventType::Nothing;) {
      relayEvents.push_back(event);
    }
    transport.Flush();
  }
  int Count(NetEventType type) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const NetEvent& e) { return e.type == type; }));
  }
  bool Relayed(RelayEventType type) const {
    return std::any_of(relayEvents.begin(), relayEvents.end(), [&](const RelayEvent& e) { return e.type == type; });
  }
  // Gives kNoConnection when no Connect has arrived; ExpectRefused relies on that.
  ConnectionId FirstConnect() const {
    for (const NetEvent& event : events) {
      if (event.type == NetEventType::Connect) return event.connection;
    }
    return kNoConnection;
  }

  EnetTransport transport;
  HostId host = kNoHost;
  // Not cleared between polls, so Count gives totals since the player was made.
  std::vector<NetEvent> events;
  std::vector<std::vector<uint8_t>> received;
  std::vector<RelayEvent> relayEvents;
};

class LobbyRelay : public ::testing::Test {
 protected:
  // The arguments go to the lobby program's command line; the derived fixtures use them to shorten
  // its time limits.
  explicit LobbyRelay(std::vector<std::string> arguments = {}) : lobby(std::move(arguments)) {}
  // A fatal failure in SetUp keeps the test body from running against a service that did not come
  // up.
  void SetUp() override { ASSERT_TRUE(lobby.ready()) << lobby.log(); }

  Endpoint Relay() const { return {"127.0.0.1", lobby.relayPort()}; }
  // Fields absent from the reply become zero or an empty token, as in a default Ticket.
  static Ticket TicketOf(const testsupport::HttpReply& reply) {
    return {reply.json.value("networkId", uint64_t{0}), reply.json.value("nodeId", uint16_t{0}),
            reply.json.value("accessToken", std::string())};
  }
  Ticket Create() {
    const auto reply = Fetch(client, lobby.url(), "POST", "/v1/matches", R"({"name": "Relayed"})");
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(reply.answer.status, 201u) << reply.answer.body;
    return TicketOf(reply);
  }
  Ticket Join(uint64_t networkId) {
    const auto reply = Fetch(client, lobby.url(), "POST", "/v1/matches/" + std::to_string(networkId) + "/join", "{}");
    EXPECT_EQ(reply.answer.status, 200u) << reply.answer.body;
    return TicketOf(reply);
  }
  // Gives 0 for a match that is not in the listing, which is how the tests recognise one that has
  // gone.
  int ListedSize(uint64_t networkId) {
    const auto reply = Fetch(client, lobby.url(), "GET", "/v1/matches");
    for (const Json& entry : reply.json.value("matches", Json::array())) {
      if (entry["networkId"] == networkId) return entry["size"];
    }
    return 0;
  }

  // Polls first and tests the condition after, about every 2 ms, and gives false at the deadline.
  // A player left out of the list is not polled, so its events stay uncollected.
  bool PumpUntil(const std::vector<Player*>& players, const std::function<bool()>& done,
                 std::chrono::milliseconds limit = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      for (Player* player : players) player->Poll();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  void StartHost(Player& host, const Ticket& ticket) {
    // The token is registered under the network id before connecting, so it is at hand when the
    // transport opens the link.
    host.transport.RegisterRelayToken(ticket.networkId, ticket.token);
    ASSERT_EQ(host.transport.ConnectToRelayAsHost(host.host, Relay(), ticket.networkId, ticket.nodeId), NetError::Ok);
    ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Relayed(RelayEventType::Connected); })) << lobby.log();
  }
  // Only begins the link and returns its connection id at once. The caller has to pump until the
  // Connect event or the refusal arrives.
  ConnectionId Link(Player& member, const Ticket& ticket) {
    member.transport.RegisterRelayToken(ticket.networkId, ticket.token);
    return member.transport.ConnectThroughRelay(member.host, Relay(), ticket.networkId, ticket.nodeId).connection;
  }
  // The member's link was refused and nothing of it reached the host.
  void ExpectRefused(Player& host, Player& member, const std::string& what) {
    // The host is polled too, so a connection that did get through would show up in its events.
    ASSERT_TRUE(PumpUntil({&host, &member}, [&] { return member.Relayed(RelayEventType::Disconnected); })) << what;
    EXPECT_EQ(member.relayEvents.back().reason, DisconnectReason::RelayRefused) << what;
    EXPECT_EQ(member.Count(NetEventType::Connect), 0) << what;
    // With no Connect event FirstConnect gives kNoConnection, so this also checks that a refused
    // member has no connection to send on.
    EXPECT_EQ(member.transport.Send(member.host, member.FirstConnect(), 0, std::vector<uint8_t>(8, 1)),
              NetError::WrongConnection)
        << what;
  }

  LobbyProcess lobby;
  engine::http::Client client;
};

TEST_F(LobbyRelay, MembersWithTheirTokensReachTheHostAsOrdinaryConnections) {
  const Ticket created = Create();
  Player host;
  StartHost(host, created);
  Player first;
  Player second;
  // Each member takes its own place in the match, and so its own token, before linking.
  const ConnectionId firstToHost = Link(first, Join(created.networkId));
  const ConnectionId secondToHost = Link(second, Join(created.networkId));
  ASSERT_TRUE(PumpUntil({&host, &first, &second}, [&] {
    return host.Count(NetEventType::Connect) == 2 && first.Count(NetEventType::Connect) == 1 &&
           second.Count(NetEventType::Connect) == 1;
  })) << lobby.log();
  const ConnectionId toFirst = host.events[0].connection;
  EXPECT_TRUE(host.transport.IsRelayed(host.host, toFirst));

  // Covers both directions and both channels: 1024 bytes on channel 0 and 300 on channel 1 towards
  // the host, 64 bytes back to one member.
  ASSERT_EQ(first.transport.Send(first.host, firstToHost, 0, std::vector<uint8_t>(1024, 7)), NetError::Ok);
  ASSERT_EQ(second.transport.Send(second.host, secondToHost, 1, std::vector<uint8_t>(300, 9)), NetError::Ok);
  ASSERT_EQ(host.transport.Send(host.host, toFirst, 1, std::vector<uint8_t>(64, 3)), NetError::Ok);
  ASSERT_TRUE(PumpUntil({&host, &first, &second}, [&] { return host.received.size() == 2 && first.received.size() == 1; }));
  EXPECT_EQ(first.received[0], std::vector<uint8_t>(64, 3));
  EXPECT_TRUE(second.received.empty()) << "what the host sends one member goes to that member only";
  // The host and two members make 3.
  EXPECT_EQ(ListedSize(created.networkId), 3);
  EXPECT_NE(lobby.log().find("relay: member link from 127.0.0.1"), std::string::npos);
}

TEST_F(LobbyRelay, AWrongMisplacedOrReusedTokenGetsNoTrafficThrough) {
  const Ticket created = Create();
  Player host;
  StartHost(host, created);
  const Ticket place = Join(created.networkId);

  struct Attempt {
    const char* what;
    Ticket ticket;
  };
  // As long as the real token, so its length alone cannot give it away.
  const std::string guessed(place.token.size(), 'a');
  // The first three change one part of a valid ticket: the token, the node or the match. If the
  // place is node 2, the second attempt asks for node 3. The last is a complete, genuine ticket
  // that StartHost has already spent.
  const std::vector<Attempt> attempts = {
      {"a guessed token", {created.networkId, place.nodeId, guessed}},
      {"the token on another node", {created.networkId, static_cast<uint16_t>(place.nodeId + 1), place.token}},
      {"the token for another match", {created.networkId + 1, place.nodeId, place.token}},
      {"the host's used token", {created.networkId, created.nodeId, created.token}},
  };
  for (const Attempt& attempt : attempts) {
    // A new player for each attempt starts with empty histories, so ExpectRefused sees the events
    // of this attempt alone.
    Player intruder;
    Link(intruder, attempt.ticket);
    ExpectRefused(host, intruder, attempt.what);
  }
  EXPECT_EQ(host.Count(NetEventType::Connect), 0);

  // The rightful member still gets in, once: a guess did not use its token up.
  {
    // The block ends the member's life, which closes its link and leaves the token spent.
    Player member;
    Link(member, place);
    ASSERT_TRUE(PumpUntil({&host, &member}, [&] { return member.Count(NetEventType::Connect) == 1; })) << lobby.log();
  }
  // Waits until the host has seen the member go, so the next refusal is about the used token and
  // not about a place still occupied.
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(NetEventType::Disconnect) == 1; }));
  Player again;
  Link(again, place);
  ExpectRefused(host, again, "a token presented twice");
  // Still the one connection of the rightful member, as the history holds totals.
  EXPECT_EQ(host.Count(NetEventType::Connect), 1);
  EXPECT_NE(lobby.log().find("refused for match " + std::to_string(created.networkId)), std::string::npos);
  // The log names the match of a refused link but must not reveal the token.
  EXPECT_EQ(lobby.log().find(place.token), std::string::npos);
}

class LobbyRelayShortTokens : public LobbyRelay {
 protected:
  // Tokens last 0.3 seconds here, so the host has to link within that time of creating its match.
  LobbyRelayShortTokens() : LobbyRelay({"--token-lifetime", "0.3"}) {}
};

TEST_F(LobbyRelayShortTokens, AnExpiredTokenGetsNoTrafficThroughAndFreesItsPlace) {
  const Ticket created = Create();
  Player host;
  StartHost(host, created);
  const Ticket late = Join(created.networkId);
  // A place counts from the join request on, before its member has linked.
  EXPECT_EQ(ListedSize(created.networkId), 2);
  // 500 ms outlasts the 300 ms lifetime, so the token has expired before it is first presented.
  std::this_thread::sleep_for(500ms);
  Player member;
  Link(member, late);
  ExpectRefused(host, member, "an expired token");
  EXPECT_EQ(host.Count(NetEventType::Connect), 0);
  // The listing is asked again on each turn until the expired place is given back and the size
  // falls from 2 to 1.
  EXPECT_TRUE(PumpUntil({&host}, [&] { return ListedSize(created.networkId) == 1; }));
}

TEST_F(LobbyRelay, AMatchLeavesWithItsHost) {
  const Ticket created = Create();
  // Held by pointer so that the test can destroy the host, transport and all, while the member
  // stays linked.
  auto host = std::make_unique<Player>();
  StartHost(*host, created);
  Player member;
  Link(member, Join(created.networkId));
  ASSERT_TRUE(PumpUntil({host.get(), &member}, [&] { return member.Count(NetEventType::Connect) == 1; }));
  host.reset();
  ASSERT_TRUE(PumpUntil({&member}, [&] { return member.Count(NetEventType::Disconnect) == 1; }));
  EXPECT_EQ(member.events.back().reason, DisconnectReason::RelayHostGone);
  EXPECT_EQ(ListedSize(created.networkId), 0);
  // The match itself is gone, not merely unlisted, so joining by its id finds nothing.
  const auto rejoin = Fetch(client, lobby.url(), "POST", "/v1/matches/" + std::to_string(created.networkId) + "/join");
  EXPECT_EQ(rejoin.answer.status, 404u);
}

class LobbyRelayQuickIdle : public LobbyRelay {
 protected:
  // A match goes after 0.6 seconds of silence, short enough for a test to wait for.
  LobbyRelayQuickIdle() : LobbyRelay({"--idle-timeout", "0.6"}) {}
};

TEST_F(LobbyRelayQuickIdle, MatchesNotHeardFromLeave) {
  // Three kinds of quiet match: one whose host does not link, one whose host is linked but alone,
  // and one with a host and a member who send each other nothing.
  const Ticket abandoned = Create();
  const Ticket waiting = Create();
  const Ticket stuck = Create();
  Player waitingHost;
  StartHost(waitingHost, waiting);
  Player stuckHost;
  StartHost(stuckHost, stuck);
  Player member;
  Link(member, Join(stuck.networkId));
  ASSERT_TRUE(PumpUntil({&stuckHost, &member}, [&] { return member.Count(NetEventType::Connect) == 1; }));

  // Nobody links for the first, and the second's members pass nothing: both go. A host alone
  // in its lobby has nothing to say and stays.
  ASSERT_TRUE(PumpUntil({&waitingHost, &stuckHost, &member}, [&] {
    return ListedSize(abandoned.networkId) == 0 && ListedSize(stuck.networkId) == 0;
  }, 5s)) << lobby.log();
  EXPECT_EQ(ListedSize(waiting.networkId), 1);
  EXPECT_TRUE(PumpUntil({&stuckHost, &member}, [&] { return member.Count(NetEventType::Disconnect) == 1; }));
  EXPECT_NE(lobby.log().find("removed: nothing heard from it"), std::string::npos);
}

}  // namespace
