/*
 * Tests play through a relay, from single frames up to complete sessions. Game hosts share one
 * transport while the router runs on a second, so traffic between them crosses real loopback
 * sockets. A game host links up either as a network's host or as a member, and members then appear
 * to the host as ordinary connections. The relay moves just when PumpWithRelay runs it, and the
 * relay link's own state arrives through ReceiveRelayEvent, apart from the recorded network
 * events.
 */
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/net/relay_router.h"

namespace nettest {
namespace {

using relay::FrameKind;

constexpr uint64_t kNetwork = 0x1122334455667788ull;

TEST(RelayProtocol, FramesReadBackAsTheyWereWritten) {
  const relay::Hello hello{relay::Role::Host, kNetwork, 7, "token-abc"};
  const auto decodedHello = relay::DecodeFrame(relay::EncodeHello(hello));
  ASSERT_TRUE(decodedHello);
  EXPECT_EQ(decodedHello->kind, FrameKind::Hello);
  EXPECT_EQ(decodedHello->hello.role, relay::Role::Host);
  EXPECT_EQ(decodedHello->hello.networkId, kNetwork);
  EXPECT_EQ(decodedHello->hello.nodeId, 7);
  EXPECT_EQ(decodedHello->hello.token, "token-abc");

  const std::vector<uint8_t> payload = {1, 2, 3, 4};
  const std::vector<uint8_t> encoded = relay::EncodeData(513, payload);  // the frame's payload points into it
  const auto data = relay::DecodeFrame(encoded);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->kind, FrameKind::Data);
  // 513 is 0x0201: its two bytes differ, so a slot cut to one byte or read in the wrong order
  // would show.
  EXPECT_EQ(data->slot, 513);
  EXPECT_EQ(std::vector<uint8_t>(data->payload.begin(), data->payload.end()), payload);
  for (const FrameKind kind : {FrameKind::PeerJoined, FrameKind::PeerLeft, FrameKind::Kick}) {
    const auto frame = relay::DecodeFrame(relay::EncodeSlotFrame(kind, 42));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, kind);
    EXPECT_EQ(frame->slot, 42);
  }
  // A token that is too long yields an empty frame, not a shortened token that would later be
  // refused for no visible reason.
  EXPECT_TRUE(relay::EncodeHello({relay::Role::Member, 1, 1, std::string(256, 't')}).empty());
}

TEST(RelayProtocol, BrokenFramesAreRefused) {
  std::vector<uint8_t> hello = relay::EncodeHello({relay::Role::Member, kNetwork, 1, "abc"});
  // The altered copies differ from a valid Hello in one respect, so a refusal can be traced to
  // that one check.
  std::vector<uint8_t> wrongMagic = hello;
  wrongMagic[1] = 'X';
  std::vector<uint8_t> wrongVersion = hello;
  wrongVersion[5] = 2;
  std::vector<uint8_t> longToken = hello;
  // The token must end exactly where the frame does: one byte more or one byte less is refused.
  longToken.push_back('d');
  std::vector<uint8_t> shortHello(hello.begin(), hello.end() - 1);
  const std::vector<std::vector<uint8_t>> broken = {
      {}, {0}, {99}, {2, 0}, {3, 1}, {5, 1}, {6, 1, 0, 0}, wrongMagic, wrongVersion, longToken, shortHello,
  };
  for (const auto& bytes : broken) EXPECT_FALSE(relay::DecodeFrame(bytes)) << bytes.size() << " bytes";
}

// A relay on its own transport, as the relay program runs it, and game hosts on another.
class Relay : public TransportFixture {
 protected:
  Relay()
      : relayHost(relayTransport.AddHost(Topology(64, 64), kAnyPort, "127.0.0.1")),
        router(relayTransport, relayHost, [this](const relay::Hello& hello, const Endpoint&) {
          // The token must match the claimed role, so a member's token does not let anyone in as
          // host.
          return hello.token == (hello.role == relay::Role::Host ? "host-token" : "member-token");
        }) {
    transport.RegisterRelayToken(kNetwork, "host-token");
  }

  Endpoint RelayEndpoint() { return {"127.0.0.1", *relayTransport.BoundPort(relayHost)}; }
  // Runs the relay inside the condition, so a round polls the game hosts, lets the router answer,
  // sends its replies and then asks `done`. With plain PumpUntil the relay would stand still and
  // nothing would get through.
  bool PumpWithRelay(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
    return PumpUntil([&] {
      router.Pump();
      relayTransport.Flush();
      return done();
    }, limit);
  }
  // Waits for the host's next relay event and takes it from the queue, so a later call sees the
  // one after it. Gives Nothing on a time-out.
  RelayEventType NextRelayEvent(HostId host) {
    RelayEvent event;
    PumpWithRelay([&] { return (event = transport.ReceiveRelayEvent(host)).type != RelayEventType::Nothing; });
    return event.type;
  }
  // Links a game host to the relay as the network's host.
  HostId StartHost(const HostTopology& topology = Topology()) {
    const HostId host = Open(topology);
    // Game hosts share one transport, which holds one token per network. An earlier Join leaves
    // the member token there, so the host token is set again before dialling.
    transport.RegisterRelayToken(kNetwork, "host-token");
    EXPECT_EQ(transport.ConnectToRelayAsHost(host, RelayEndpoint(), kNetwork, 1), NetError::Ok);
    EXPECT_EQ(NextRelayEvent(host), RelayEventType::Connected);
    return host;
  }
  // Links a game host to the relay as a member; returns its connection to the network's host.
  ConnectionId Join(HostId member, const std::string& token = "member-token") {
    // Replaces the network's token in the shared transport, so this must come directly before the
    // dial.
    transport.RegisterRelayToken(kNetwork, token);
    const ConnectResult joined = transport.ConnectThroughRelay(member, RelayEndpoint(), kNetwork, 2);
    EXPECT_EQ(joined.error, NetError::Ok);
    EXPECT_NE(joined.connection, kNoConnection);
    // The id is valid before the link is up: the Connect event, or a Disconnect if the join fails,
    // carries the same id later.
    return joined.connection;
  }

  // Members are built in this order: the relay host needs the transport and the router needs both.
  // They are destroyed in reverse, so the router goes before the transport it uses.
  EnetTransport relayTransport;
  HostId relayHost;
  RelayRouter router;
};

TEST_F(Relay, TheHostSeesEveryMemberAsAnOrdinaryConnection) {
  const HostId host = StartHost();
  const HostId first = Open();
  const HostId second = Open();
  const ConnectionId firstToHost = Join(first);
  const ConnectionId secondToHost = Join(second);
  ASSERT_TRUE(PumpWithRelay([&] {
    return Count(host, NetEventType::Connect) == 2 && Find(first, NetEventType::Connect, firstToHost) &&
           Find(second, NetEventType::Connect, secondToHost);
  }));
  // The link to the relay reports Connected on its own queue, beside the Connect event for the
  // game connection.
  EXPECT_EQ(transport.ReceiveRelayEvent(first).type, RelayEventType::Connected);
  // Nothing but the two Connect events has reached the host, so the entries 0 and 1 are the
  // members in order of arrival.
  const ConnectionId hostToFirst = events[host][0].event.connection;
  const ConnectionId hostToSecond = events[host][1].event.connection;
  EXPECT_NE(hostToFirst, kNoConnection);
  EXPECT_NE(hostToFirst, hostToSecond);
  EXPECT_TRUE(transport.IsRelayed(host, hostToFirst));
  // The remote endpoint is the relay's, so relayed members cannot be told apart by address, just
  // by connection id.
  EXPECT_EQ(transport.RemoteEndpoint(host, hostToFirst), RelayEndpoint());

  // Full-size messages on both channels and in both directions. The seeds 1 to 4 mark them, so one
  // that went to the wrong peer would be noticed.
  ASSERT_EQ(transport.Send(first, firstToHost, kReliable, Pattern(kMaxMessageSize, 1)), NetError::Ok);
  ASSERT_EQ(transport.Send(second, secondToHost, kUnreliable, Pattern(kMaxMessageSize, 2)), NetError::Ok);
  ASSERT_EQ(transport.Send(host, hostToSecond, kReliable, Pattern(kMaxMessageSize, 3)), NetError::Ok);
  ASSERT_EQ(transport.Send(host, hostToFirst, kUnreliable, Pattern(kMaxMessageSize, 4)), NetError::Ok);
  // One byte above the limit is refused at the sender, before the relay is involved.
  EXPECT_EQ(transport.Send(host, hostToFirst, kReliable, Pattern(kMaxMessageSize + 1, 0)), NetError::MessageTooLong);
  ASSERT_TRUE(PumpWithRelay([&] {
    return Count(host, NetEventType::Data) == 2 && First(first, NetEventType::Data) && First(second, NetEventType::Data);
  }));
  const Received* fromFirst = Find(host, NetEventType::Data, hostToFirst);
  const Received* fromSecond = Find(host, NetEventType::Data, hostToSecond);
  ASSERT_TRUE(fromFirst && fromSecond);
  EXPECT_EQ(fromFirst->bytes, Pattern(kMaxMessageSize, 1));
  EXPECT_EQ(fromFirst->event.channel, kReliable);
  EXPECT_EQ(fromSecond->bytes, Pattern(kMaxMessageSize, 2));
  EXPECT_EQ(fromSecond->event.channel, kUnreliable);
  EXPECT_EQ(First(second, NetEventType::Data)->bytes, Pattern(kMaxMessageSize, 3));
  EXPECT_EQ(First(first, NetEventType::Data)->bytes, Pattern(kMaxMessageSize, 4));
  EXPECT_EQ(First(first, NetEventType::Data)->event.connection, firstToHost);

  // A member that leaves is an ordinary disconnect on the host.
  ASSERT_TRUE(transport.RemoveHost(first));
  // A removed host must leave the polling set as well, or the next round would ask for it.
  polled.erase(first);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(host, NetEventType::Disconnect, hostToFirst) != nullptr; }));
  // Once the disconnect has been reported, the connection id is no longer valid for sending.
  EXPECT_EQ(transport.Send(host, hostToFirst, kReliable, Pattern(8, 0)), NetError::WrongConnection);
  EXPECT_EQ(router.MemberCount(kNetwork), 1u);
}

TEST_F(Relay, AMemberThatComesFirstWaitsForTheHost) {
  const HostId member = Open();
  const ConnectionId toHost = Join(member);
  // Waits until the router has counted the member, so the checks below run against a member that
  // is waiting and not one still dialling.
  PumpWithRelay([&] { return router.MemberCount(kNetwork) == 1; });
  EXPECT_EQ(transport.Send(member, toHost, kReliable, Pattern(8, 0)), NetError::WrongOperation) << "not up yet";
  EXPECT_EQ(First(member, NetEventType::Connect), nullptr);
  const HostId host = StartHost();
  ASSERT_TRUE(PumpWithRelay([&] { return First(host, NetEventType::Connect) && First(member, NetEventType::Connect); }));
  // The wait does not change the id: Connect arrives under the one that Join returned.
  EXPECT_EQ(First(member, NetEventType::Connect)->event.connection, toHost);
}

TEST_F(Relay, AMemberCanCallOffItsJoinAtAnyTime) {
  const HostId member = Open();
  const ConnectionId early = Join(member);
  // Called off before the relay has been pumped and while the network has no host. The caller
  // still gets a Disconnect event for the id.
  ASSERT_EQ(transport.Disconnect(member, early), NetError::Ok);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(member, NetEventType::Disconnect, early) != nullptr; }));
  // NextRelayEvent returns the oldest waiting event, so this also shows that no Connected came
  // before it.
  EXPECT_EQ(NextRelayEvent(member), RelayEventType::Disconnected);

  const HostId host = StartHost();
  // The same game host joins again, so a cancelled attempt must not leave its relay link occupied.
  const ConnectionId late = Join(member);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(member, NetEventType::Connect, late) && First(host, NetEventType::Connect); }));
  ASSERT_EQ(transport.Disconnect(member, late), NetError::Ok);
  // With the connection up, the departure has to reach both ends.
  ASSERT_TRUE(PumpWithRelay([&] {
    return Find(member, NetEventType::Disconnect, late) && First(host, NetEventType::Disconnect);
  }));
}

TEST_F(Relay, AWrongTokenGetsNoTrafficThrough) {
  const HostId host = StartHost();
  const HostId intruder = Open();
  const ConnectionId toHost = Join(intruder, "guessed");
  // The first relay event is already Disconnected: a refused link is not reported as connected in
  // between.
  EXPECT_EQ(NextRelayEvent(intruder), RelayEventType::Disconnected);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(intruder, NetEventType::Disconnect, toHost) != nullptr; }));
  EXPECT_EQ(First(intruder, NetEventType::Disconnect)->event.reason, DisconnectReason::RelayRefused);
  EXPECT_EQ(First(intruder, NetEventType::Connect), nullptr);
  // The network's host does not learn of the attempt; it ends at the relay.
  EXPECT_EQ(Count(host, NetEventType::Connect), 0);
  EXPECT_EQ(router.statistics().linksRefused, 1u);
}

TEST_F(Relay, ASecondHostOfOneNetworkIsTurnedAway) {
  StartHost();
  const HostId usurper = Open();
  // The host token from StartHost still applies, so the refusal that follows comes from the
  // network being taken and not from a bad token.
  ASSERT_EQ(transport.ConnectToRelayAsHost(usurper, RelayEndpoint(), kNetwork, 1), NetError::Ok);
  EXPECT_EQ(transport.ConnectToRelayAsHost(usurper, RelayEndpoint(), kNetwork, 1), NetError::WrongOperation)
      << "one relay link per host";
  RelayEvent event;
  // Written out instead of using NextRelayEvent because the reason is needed, and that helper
  // returns just the type.
  PumpWithRelay([&] { return (event = transport.ReceiveRelayEvent(usurper)).type != RelayEventType::Nothing; });
  EXPECT_EQ(event.type, RelayEventType::Disconnected);
  EXPECT_EQ(event.reason, DisconnectReason::RelayMatchTaken);
  // Network 99 has no registered token, so the call fails locally without dialling. The earlier
  // link has ended by now, or the error would be WrongOperation.
  EXPECT_EQ(transport.ConnectToRelayAsHost(usurper, RelayEndpoint(), 99, 1), NetError::NoRelayToken);
}

TEST_F(Relay, AHostThatLeavesTakesItsMembersWithIt) {
  const HostId host = StartHost();
  const HostId member = Open();
  const ConnectionId toHost = Join(member);
  ASSERT_TRUE(PumpWithRelay([&] { return First(member, NetEventType::Connect) != nullptr; }));
  // Takes the Connected event off the queue, so that NextRelayEvent further down finds
  // Disconnected.
  EXPECT_EQ(transport.ReceiveRelayEvent(member).type, RelayEventType::Connected);
  ASSERT_TRUE(transport.RemoveHost(host));
  polled.erase(host);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(member, NetEventType::Disconnect, toHost) != nullptr; }));
  // The reason lets a member tell a departed host from a refusal or a broken link.
  EXPECT_EQ(First(member, NetEventType::Disconnect)->event.reason, DisconnectReason::RelayHostGone);
  EXPECT_EQ(NextRelayEvent(member), RelayEventType::Disconnected);
  EXPECT_FALSE(router.HasHost(kNetwork));
}

TEST_F(Relay, AFullHostTurnsRelayedMembersAway) {
  // Room for a single connection, so the first member fills the host.
  const HostId host = StartHost(Topology(1));
  const HostId first = Open();
  const HostId second = Open();
  Join(first);
  ASSERT_TRUE(PumpWithRelay([&] { return First(first, NetEventType::Connect) != nullptr; }));
  // The join itself still succeeds and returns an id, since the dialling side cannot know that the
  // host is full. The refusal comes back as a Disconnect.
  const ConnectionId secondToHost = Join(second);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(second, NetEventType::Disconnect, secondToHost) != nullptr; }));
  EXPECT_EQ(Count(host, NetEventType::Connect), 1);
  // The router must forget the member that was turned away, while the first one keeps its place.
  EXPECT_EQ(router.MemberCount(kNetwork), 1u);
}

TEST_F(Relay, TheHostCanEndOneRelayedConnection) {
  const HostId host = StartHost();
  const HostId member = Open();
  const ConnectionId toHost = Join(member);
  ASSERT_TRUE(PumpWithRelay([&] { return First(host, NetEventType::Connect) && First(member, NetEventType::Connect); }));
  // The two ends use separate ids for one connection, so the host's has to be read from its own
  // Connect event.
  const ConnectionId toMember = First(host, NetEventType::Connect)->event.connection;
  ASSERT_EQ(transport.Disconnect(host, toMember), NetError::Ok);
  ASSERT_TRUE(PumpWithRelay([&] {
    return Find(host, NetEventType::Disconnect, toMember) && Find(member, NetEventType::Disconnect, toHost);
  }));
  // The host began the disconnect and sees it once; the member's departure must not be reported to
  // it a second time.
  EXPECT_EQ(Count(host, NetEventType::Disconnect), 1);
}

TEST_F(Relay, SilentAndRudeLinksAreDropped) {
  const HostId silent = Open();
  // A plain Connect reaches the relay as a transport connection but sends no Hello, so the router
  // does not know who is calling.
  const ConnectionId dialled = transport.Connect(silent, RelayEndpoint()).connection;
  ASSERT_TRUE(PumpWithRelay([&] { return Find(silent, NetEventType::Connect, dialled) != nullptr; }));
  // The caller supplies the time, so the test moves it 10 s ahead instead of waiting for the limit
  // to pass.
  router.DropSilentLinks(RelayRouter::Clock::now() + 10s);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(silent, NetEventType::Disconnect, dialled) != nullptr; }));
  EXPECT_EQ(First(silent, NetEventType::Disconnect)->event.reason, DisconnectReason::RelayProtocol);

  const HostId rude = Open();
  const ConnectionId rudeLink = transport.Connect(rude, RelayEndpoint()).connection;
  ASSERT_TRUE(PumpWithRelay([&] { return Find(rude, NetEventType::Connect, rudeLink) != nullptr; }));
  // Data before a Hello breaks the order of the protocol: without a role and network, the relay
  // has nowhere to send it.
  ASSERT_EQ(transport.Send(rude, rudeLink, kReliable, relay::EncodeData(0, Pattern(8, 0))), NetError::Ok);
  ASSERT_TRUE(PumpWithRelay([&] { return Find(rude, NetEventType::Disconnect, rudeLink) != nullptr; }));
  EXPECT_EQ(First(rude, NetEventType::Disconnect)->event.reason, DisconnectReason::RelayProtocol);
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// Follows the router's bookkeeping through one session: forwarded traffic gives a network a
// timestamp, and links that leave are announced to a handler. The member goes first and the host
// second, which makes the order of the two reports predictable.
TEST_F(Relay, DeparturesAndTrafficAreReportedPerNetwork) {
  std::vector<RelayRouter::Departure> departures;
  router.SetDepartureHandler([&](const RelayRouter::Departure& departure) { departures.push_back(departure); });
  const HostId host = StartHost();
  const HostId member = Open();
  const ConnectionId toHost = Join(member);
  ASSERT_TRUE(PumpWithRelay([&] { return First(member, NetEventType::Connect) && First(host, NetEventType::Connect); }));
  // Joining alone does not count as traffic; the time stays empty until a message has been
  // forwarded.
  EXPECT_FALSE(router.LastForwarded(kNetwork)) << "nothing passed yet";
  // Read before sending, on the router's own clock, so the recorded time cannot be earlier.
  const auto before = RelayRouter::Clock::now();
  ASSERT_EQ(transport.Send(member, toHost, kReliable, Pattern(16, 1)), NetError::Ok);
  ASSERT_TRUE(PumpWithRelay([&] { return First(host, NetEventType::Data) != nullptr; }));
  ASSERT_TRUE(router.LastForwarded(kNetwork));
  EXPECT_GE(*router.LastForwarded(kNetwork), before);

  ASSERT_TRUE(transport.RemoveHost(member));
  polled.erase(member);
  ASSERT_TRUE(PumpWithRelay([&] { return departures.size() == 1; }));
  EXPECT_EQ(departures[0].networkId, kNetwork);
  // Node ids are the ones passed when dialling: Join uses 2 and StartHost uses 1.
  EXPECT_EQ(departures[0].nodeId, 2);
  EXPECT_EQ(departures[0].role, relay::Role::Member);
  ASSERT_TRUE(transport.RemoveHost(host));
  polled.erase(host);
  ASSERT_TRUE(PumpWithRelay([&] { return departures.size() == 2; }));
  EXPECT_EQ(departures[1].nodeId, 1);
  EXPECT_EQ(departures[1].role, relay::Role::Host);
  // The record belongs to the network, so it is dropped with the host and does not pass to a later
  // session under the same id.
  EXPECT_FALSE(router.LastForwarded(kNetwork)) << "the network went with its host";
}

}  // namespace
}  // namespace nettest
