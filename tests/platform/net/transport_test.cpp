/*
 * Hosts on loopback addresses are opened in one transport, joined, and watched from both ends for
 * the events and errors they report. Delivery takes time, so a test starts something and then
 * pumps until the expected event stands in the host's list under events, or pumps for a fixed time
 * to show that nothing came. Taking a host out of polled stops the fixture from servicing it,
 * which gives a silent peer or leaves a message to be read by hand. The last two tests use no
 * fixture: one drives the null transport, the other checks the name functions.
 */
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/net/null_transport.h"

namespace nettest {
namespace {

using Transport = TransportFixture;

TEST_F(Transport, HostsBindThePortAskedForOrOneTheSystemPicks) {
  const HostId any = Open();
  // A missing port becomes 0 here, so it fails the next check instead of throwing.
  const uint16_t picked = transport.BoundPort(any).value_or(0);
  EXPECT_NE(picked, 0);
  EXPECT_EQ(transport.AddHost(Topology(), picked, "127.0.0.1"), kNoHost) << "the port is taken";
  ASSERT_TRUE(transport.RemoveHost(any));
  // Succeeds only if RemoveHost gave the port back, since the same request was refused while the
  // first host held it.
  const HostId again = transport.AddHost(Topology(), picked, "127.0.0.1");
  ASSERT_NE(again, kNoHost);
  EXPECT_EQ(transport.BoundPort(again), picked);
  // The new host has the old port but not the old id: a removed id stays dead and cannot reach its
  // successor.
  EXPECT_FALSE(transport.RemoveHost(any));
  EXPECT_EQ(transport.BoundPort(any), std::nullopt);
  EXPECT_EQ(transport.AddHost(Topology(), kAnyPort, "not an address"), kNoHost);
}

// A channel's identifier is the number of channels added before it, so two channels have 0 and 1,
// and asking about 2 yields nothing.
TEST_F(Transport, ChannelsGetTheirIdentifiersInOrder) {
  ConnectionConfig config;
  EXPECT_EQ(config.AddChannel(QosType::Reliable), 0);
  EXPECT_EQ(config.AddChannel(QosType::Unreliable), 1);
  EXPECT_EQ(config.ChannelQos(1), QosType::Unreliable);
  EXPECT_EQ(config.ChannelQos(2), std::nullopt);
}

TEST_F(Transport, EventsComeInOrderWithIdsThatAreNeverZero) {
  const HostId server = Open();
  const HostId client = Open();
  const ConnectionId toServer = ConnectPair(client, server);
  // The two ends of one link have different ids, and each id is valid only together with the host
  // that owns it.
  const ConnectionId toClient = LastAccepted(server);
  EXPECT_NE(toServer, kNoConnection);
  EXPECT_NE(toClient, kNoConnection);
  EXPECT_NE(toServer, toClient) << "ids are unique within a transport";
  EXPECT_EQ(transport.RemoteEndpoint(server, toClient)->address, "127.0.0.1");
  EXPECT_FALSE(transport.IsRelayed(server, toClient));

  for (uint8_t i = 0; i < 5; ++i) {
    ASSERT_EQ(transport.Send(client, toServer, kReliable, Pattern(16, i)), NetError::Ok);
  }
  // Called straight after the sends, with no pumping between, so the five messages may still be
  // queued. They must reach the server before the disconnect does.
  ASSERT_EQ(transport.Disconnect(client, toServer), NetError::Ok);
  // Waits for both ends, because the checks below look at the server's list and at the client's
  // own Disconnect.
  ASSERT_TRUE(PumpUntil([&] { return First(server, NetEventType::Disconnect) && First(client, NetEventType::Disconnect); }));

  const std::vector<Received>& seen = events[server];
  // One Connect, five Data and one Disconnect; the exact count also rules out duplicates.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.front().event.type, NetEventType::Connect);
  // Entry 0 is the Connect, so message i sits at 1 + i. Its pattern was made from i, which ties
  // each entry to its send.
  for (uint8_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[1 + i].event.type, NetEventType::Data);
    EXPECT_EQ(seen[1 + i].event.connection, toClient);
    EXPECT_EQ(seen[1 + i].bytes, Pattern(16, i));
  }
  EXPECT_EQ(seen.back().event.type, NetEventType::Disconnect);
  EXPECT_EQ(seen.back().event.reason, DisconnectReason::Closed);
  EXPECT_EQ(Find(client, NetEventType::Disconnect, toServer)->event.connection, toServer);
  EXPECT_EQ(transport.Send(client, toServer, kReliable, Pattern(16, 0)), NetError::WrongConnection) << "gone for good";
}

TEST_F(Transport, RemovingAHostTellsItsRemotes) {
  const HostId server = Open();
  const HostId client = Open();
  const ConnectionId toServer = ConnectPair(client, server);
  ASSERT_TRUE(transport.RemoveHost(server));
  // The host is gone, so the fixture must stop polling its id.
  polled.erase(server);
  ASSERT_TRUE(PumpUntil([&] { return Find(client, NetEventType::Disconnect, toServer) != nullptr; }));
  // Closed rather than TimedOut shows that the client was told, and did not have to work it out
  // from silence.
  EXPECT_EQ(First(client, NetEventType::Disconnect)->event.reason, DisconnectReason::Closed);
}

TEST_F(Transport, ASendToAConnectionThatDoesNotExistDoesNothing) {
  const HostId server = Open();
  const HostId client = Open();
  const ConnectionId toServer = ConnectPair(client, server);
  EXPECT_EQ(transport.Send(client, kNoConnection, kReliable, Pattern(8, 1)), NetError::WrongConnection);
  // An id far above the one just handed out, where the call before used the reserved "none" value.
  EXPECT_EQ(transport.Send(client, toServer + 1000, kReliable, Pattern(8, 1)), NetError::WrongConnection);
  EXPECT_EQ(transport.Send(server, toServer, kReliable, Pattern(8, 1)), NetError::WrongConnection)
      << "an id of another host";
  // Here the connection id is real and the host is not, so the host is what gets reported.
  EXPECT_EQ(transport.Send(client + 100, toServer, kReliable, Pattern(8, 1)), NetError::WrongHost);
  EXPECT_EQ(transport.Send(client, toServer, 2, Pattern(8, 1)), NetError::WrongChannel);
  // An absence cannot be waited for, so the test pumps for a fixed time and then counts.
  PumpFor(100ms);
  EXPECT_EQ(Count(server, NetEventType::Data), 0);
  EXPECT_EQ(Count(client, NetEventType::Data), 0);
}

TEST_F(Transport, FullMessagesArriveWholeOnBothChannels) {
  const HostId server = Open();
  const HostId client = Open();
  const ConnectionId toServer = ConnectPair(client, server);
  const ConnectionId toClient = LastAccepted(server);
  ASSERT_EQ(transport.Send(client, toServer, kReliable, Pattern(kMaxMessageSize, 3)), NetError::Ok);
  ASSERT_EQ(transport.Send(client, toServer, kUnreliable, Pattern(kMaxMessageSize, 4)), NetError::Ok);
  ASSERT_EQ(transport.Send(server, toClient, kUnreliable, Pattern(kMaxMessageSize, 5)), NetError::Ok);
  // Refused at the call, so it adds nothing to the two messages the server is waited on to
  // receive.
  EXPECT_EQ(transport.Send(client, toServer, kReliable, Pattern(kMaxDirectMessageSize + 1, 0)), NetError::MessageTooLong);
  ASSERT_TRUE(PumpUntil([&] { return Count(server, NetEventType::Data) == 2 && Count(client, NetEventType::Data) == 1; }));

  // The reliable and unreliable messages may arrive in either order, so the channel decides which
  // pattern to expect: 3 for reliable, 4 for unreliable.
  for (const Received& r : events[server]) {
    if (r.event.type != NetEventType::Data) continue;
    EXPECT_EQ(r.event.size, kMaxMessageSize);
    EXPECT_EQ(r.event.error, NetError::Ok);
    EXPECT_EQ(r.bytes, Pattern(kMaxMessageSize, r.event.channel == kReliable ? 3 : 4));
  }
  EXPECT_EQ(First(client, NetEventType::Data)->bytes, Pattern(kMaxMessageSize, 5));
}

TEST_F(Transport, AMessageLongerThanTheBufferIsCutAndSaysSo) {
  const HostId server = Open();
  const HostId client = Open();
  const ConnectionId toServer = ConnectPair(client, server);
  // Comes after ConnectPair, which needs the server polled. From here the fixture must not drain
  // the server's queue, or it would take the message before the small buffer could.
  polled.erase(server);
  ASSERT_EQ(transport.Send(client, toServer, kReliable, Pattern(100, 9)), NetError::Ok);
  std::vector<uint8_t> small(10);
  NetEvent event;
  // Gives up after 2000 rounds of at least 1 ms each, so a lost message fails the test after some
  // two seconds instead of hanging it.
  for (int i = 0; i < 2000 && event.type != NetEventType::Data; ++i) {
    // Still services the client, whose message has to get out.
    PollAll();
    event = transport.Receive(server, small);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(event.type, NetEventType::Data);
  // The size is what was stored, 10, not the 100 that were sent; the error is the sign that the
  // rest was dropped.
  EXPECT_EQ(event.size, 10u);
  EXPECT_EQ(event.error, NetError::MessageTooLong);
  EXPECT_EQ(small, Pattern(10, 9));
}

TEST_F(Transport, AHostAdmitsNoMoreThanItsConnections) {
  // Two connections in all but eight per address, so the total is the limit reached first.
  const HostId server = Open(Topology(2, 8));
  std::vector<HostId> clients;
  std::vector<ConnectionId> dialled;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Open());
    dialled.push_back(transport.Connect(clients.back(), EndpointOf(server)).connection);
    // One at a time, so which one is the third is certain.
    ASSERT_TRUE(PumpUntil([&] { return First(clients.back(), NetEventType::Connect) != nullptr; }));
  }
  // The refused client has already seen a Connect, which the loop waited for. The refusal follows
  // as a Disconnect that carries the reason.
  ASSERT_TRUE(PumpUntil([&] { return First(clients[2], NetEventType::Disconnect) != nullptr; }));
  EXPECT_EQ(First(clients[2], NetEventType::Disconnect)->event.reason, DisconnectReason::HostFull);
  PumpFor(100ms);
  // The server's own program hears nothing of the third client, neither its arrival nor its
  // dismissal.
  EXPECT_EQ(Count(server, NetEventType::Connect), 2);
  EXPECT_EQ(Count(server, NetEventType::Disconnect), 0);
  EXPECT_EQ(First(clients[0], NetEventType::Disconnect), nullptr);
  // Both places are held by accepted clients, so the dial fails at once, with an error and not an
  // event.
  EXPECT_EQ(transport.Connect(server, EndpointOf(clients[2])).error, NetError::NoResources)
      << "dialling out counts too";
}

TEST_F(Transport, OneAddressCannotTakeEverySlot) {
  // The limits the other way round: eight places in all, two per address. The third client is
  // turned away while six places are free.
  const HostId server = Open(Topology(8, 2));
  std::vector<HostId> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Open());
    transport.Connect(clients.back(), EndpointOf(server));
    ASSERT_TRUE(PumpUntil([&] { return First(clients.back(), NetEventType::Connect) != nullptr; }));
  }
  ASSERT_TRUE(PumpUntil([&] { return First(clients[2], NetEventType::Disconnect) != nullptr; }));
  EXPECT_EQ(First(clients[2], NetEventType::Disconnect)->event.reason, DisconnectReason::AddressLimit);

  // Another loopback address is another machine as far as the host can tell.
  const HostId elsewhere = Open(Topology(), "127.0.0.2");
  ConnectPair(elsewhere, server);
  PumpFor(100ms);
  EXPECT_EQ(First(elsewhere, NetEventType::Disconnect), nullptr);
  // The first two clients and the one from elsewhere; the refused one is not counted.
  EXPECT_EQ(Count(server, NetEventType::Connect), 3);
}

TEST_F(Transport, ADeadPeerIsNoticed) {
  HostTopology quick = Topology();
  // Short limits keep the test quick. Nothing is sent after the connect, so it is left to the
  // pings, 50 ms apart, to bring the silence to light.
  quick.config.timeouts = {.limit = 4, .minimumMs = 200, .maximumMs = 600, .pingIntervalMs = 50};
  const HostId server = Open(quick);
  const HostId client = Open(quick);
  ConnectPair(client, server);
  const ConnectionId toClient = LastAccepted(server);
  polled.erase(client);  // the client's program hangs: it never answers again
  const auto start = std::chrono::steady_clock::now();
  // The wait allows 5 s, more than the 2 s bound below, so a slow timeout is reported as slow and
  // not as missing.
  ASSERT_TRUE(PumpUntil([&] { return Find(server, NetEventType::Disconnect, toClient) != nullptr; }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(First(server, NetEventType::Disconnect)->event.reason, DisconnectReason::TimedOut);
}

TEST_F(Transport, ADialCalledOffBeforeItIsAnsweredEndsAndFreesItsPlace) {
  const HostId silent = Open();
  // The port stays bound, but nothing services it, so the dial is left unanswered.
  polled.erase(silent);
  // With a single place, the last dial of this test can succeed only if the first one gave its
  // place back.
  const HostId client = Open(Topology(1));
  const ConnectionId dialled = transport.Connect(client, EndpointOf(silent)).connection;
  ASSERT_EQ(transport.Disconnect(client, dialled), NetError::Ok);
  // Calling off a dial still ends in a Disconnect event for its id, exactly one, although no
  // Connect came before it.
  ASSERT_TRUE(PumpUntil([&] { return Find(client, NetEventType::Disconnect, dialled) != nullptr; }));
  EXPECT_EQ(Count(client, NetEventType::Disconnect), 1);
  EXPECT_EQ(transport.Connect(client, EndpointOf(silent)).error, NetError::Ok);
}

TEST_F(Transport, ADialThatNoOneAnswersEndsInADisconnect) {
  HostTopology quick = Topology();
  quick.config.timeouts = {.limit = 4, .minimumMs = 200, .maximumMs = 600, .pingIntervalMs = 50};
  const HostId silent = Open();
  polled.erase(silent);
  const HostId client = Open(quick);
  const ConnectionId dialled = transport.Connect(client, EndpointOf(silent)).connection;
  ASSERT_TRUE(PumpUntil([&] { return Find(client, NetEventType::Disconnect, dialled) != nullptr; }, 5s));
  // A failed dial shows itself by its Disconnect alone.
  EXPECT_EQ(First(client, NetEventType::Connect), nullptr);
  // The .invalid domain is reserved and does not resolve. A name failure comes back from Connect
  // itself, not later as an event.
  EXPECT_EQ(transport.Connect(client, {"no.such.host.invalid", 1}).error, NetError::DnsFailure);
}

// A frame loop reads acknowledgements once a frame, so round trips on a fast link measure
// one frame, steadily, until a run of long frames (a scene loading, a busy machine) makes
// them jump. The throttle must not take that for congestion and drop state. (The short
// throttle interval only makes the throttle look at round trips often enough for a test of
// a few seconds; with the library's own throttle settings this loses state.)
TEST_F(Transport, UnreliableStateIsNotThrottledAwayOnAFastLink) {
  HostTopology topology = Topology();
  topology.config.throttle.intervalMs = 100;
  const HostId server = Open(topology);
  const HostId client = Open(topology);
  const ConnectionId toServer = ConnectPair(client, server);
  constexpr int kMessages = 200;
  for (int i = 0; i < kMessages; ++i) {
    ASSERT_EQ(transport.Send(client, toServer, kUnreliable, Pattern(200, static_cast<uint8_t>(i))), NetError::Ok);
    // Reliable messages are the ones acknowledged, so one per round keeps giving the throttle
    // fresh round trips to judge.
    ASSERT_EQ(transport.Send(client, toServer, kReliable, Pattern(20, 0)), NetError::Ok);
    PollAll();
    // Of every 40 rounds, 34 sleep 8 ms and the last 6 sleep 40 ms. That is 272 + 240 = 512 ms a
    // cycle, and 200 rounds make five cycles, each with a sudden jump.
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 40 >= 34 ? 40 : 8));
  }
  PumpFor(200ms);
  int unreliable = 0;
  // The comparison counts as 0 or 1, so this adds up the Data events of the unreliable channel.
  for (const Received& r : events[server]) unreliable += r.event.type == NetEventType::Data && r.event.channel == kUnreliable;
  EXPECT_EQ(unreliable, kMessages);
}

TEST_F(Transport, EveryHostCompressesZeroPaddedMessages) {
  const HostId server = Open();
  const HostId client = Open();
  const ConnectionId toServer = ConnectPair(client, server);
  // Lets what is left of the connection setup pass first, so it does not count towards the bytes
  // measured below.
  PumpFor(50ms);
  std::vector<uint8_t> padded(kMaxMessageSize, 0);
  const std::vector<uint8_t> text = Pattern(200, 1);
  // 200 pattern bytes lead and 824 zeros follow, so the padding is the larger part by far.
  std::copy(text.begin(), text.end(), padded.begin());
  const HostStatistics before = transport.Statistics(server);
  ASSERT_EQ(transport.Send(client, toServer, kUnreliable, padded), NetError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return First(server, NetEventType::Data) != nullptr; }));
  const HostStatistics after = transport.Statistics(server);
  EXPECT_EQ(First(server, NetEventType::Data)->bytes, padded);
  // Without this, counters that stood still would pass the size check below.
  ASSERT_GE(after.datagramsReceived - before.datagramsReceived, 1u);
  // Room for the 200 pattern bytes and the overhead around them, but far too little for the
  // padding sent as it is.
  EXPECT_LT(after.bytesReceived - before.bytesReceived, 400u) << "1024 bytes went in";
}

TEST(NullTransport, ConnectsNowhereAndDeliversNothing) {
  NullTransport transport;
  HostTopology topology;
  topology.config.AddChannel(QosType::Reliable);
  const HostId host = transport.AddHost(topology, 25240);
  ASSERT_NE(host, kNoHost);
  EXPECT_EQ(transport.BoundPort(host), 25240);
  const ConnectResult dialled = transport.Connect(host, {"127.0.0.1", 25240});
  // Dialling yields a usable-looking id, yet the connection is never made, so the send below is
  // refused with WrongConnection.
  EXPECT_NE(dialled.connection, kNoConnection);
  const std::vector<uint8_t> bytes(16, 1);
  EXPECT_EQ(transport.Send(host, dialled.connection, 0, bytes), NetError::WrongConnection);
  std::vector<uint8_t> buffer(kMaxMessageSize);
  EXPECT_EQ(transport.Receive(host, buffer).type, NetEventType::Nothing);
  EXPECT_EQ(transport.ReceiveRelayEvent(host).type, RelayEventType::Nothing);
  EXPECT_TRUE(transport.RemoveHost(host));
  EXPECT_EQ(transport.Receive(host, buffer).error, NetError::WrongHost);
}

// Samples the three name functions; the comparison is of the characters, not of the pointers.
TEST(NetErrorNames, EveryCodeHasItsName) {
  EXPECT_STREQ(NetErrorName(NetError::Ok), "Ok");
  EXPECT_STREQ(NetErrorName(NetError::WrongConnection), "WrongConnection");
  EXPECT_STREQ(NetErrorName(NetError::NoRelayToken), "NoRelayToken");
  EXPECT_STREQ(DisconnectReasonName(DisconnectReason::AddressLimit), "AddressLimit");
  EXPECT_STREQ(NetEventTypeName(NetEventType::Broadcast), "Broadcast");
}

}  // namespace
}  // namespace nettest
