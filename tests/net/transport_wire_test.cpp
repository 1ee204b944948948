// The game's messages on the real transport: zero-padded 1024-byte buffers must cost a
// fraction of that on the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/wire/messages.h"
#include "net/wire/wire_format.h"
#include "net/wire_dictionary.h"
#include "platform/net/enet_transport.h"

namespace {

using namespace engine::net;
using namespace std::chrono_literals;

game::DroneSyncMsg MidMatchDroneSync() {
  game::DroneSyncMsg msg;
  msg.ID = "Margarethe482913";
  msg.X = 12.53f;
  msg.Y = 3.251f;
  msg.Z = -40.07f;
  msg.qX = 0.1031f;
  msg.qY = 0.7012f;
  msg.qZ = 0.0517f;
  msg.qW = 0.7034f;
  msg.hp = 63.5f;
  msg.BouncyBullet = 12;
  msg.weapon = game::Weapon::Homming;
  msg.Kills = 4;
  msg.Deaths = 2;
  msg.DamageDone = 310.25f;
  msg.DamageReceived = 187.5f;
  msg.SelfDamage = 12.0f;
  msg.KillingDamage = 95.0f;
  msg.HealthRecovered = 40.0f;
  msg.TimeAlive = 95.517f;
  msg.iX = 0.3127f;
  msg.iZ = -1.0f;
  msg.Lift = 1.5f;
  return msg;
}

// Bytes of one DroneSyncMsg datagram sent by hosts of this topology, after a round trip
// that shows the message decodes on the far side.
uint64_t DroneSyncDatagramBytes(const HostTopology& topology) {
  EnetTransport transport;
  const HostId server = transport.AddHost(topology, kAnyPort, "127.0.0.1");
  const HostId client = transport.AddHost(topology, kAnyPort, "127.0.0.1");
  const ConnectionId link = transport.Connect(client, {"127.0.0.1", *transport.BoundPort(server)}).connection;
  std::vector<uint8_t> buffer(kMaxMessageSize);
  auto pump = [&](auto&& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      std::this_thread::sleep_for(1ms);
      transport.Flush();
    }
  };
  bool connected = false;
  pump([&] {
    while (transport.Receive(server, buffer).type != NetEventType::Nothing) {}
    connected = connected || transport.Receive(client, buffer).type == NetEventType::Connect;
    return connected;
  });
  EXPECT_TRUE(connected);
  // Nothing else (acknowledgements, the throttle's settings) is left to share the datagram.
  pump([&] {
    return transport.Receive(server, buffer).type == NetEventType::Nothing &&
           transport.Receive(client, buffer).type == NetEventType::Nothing;
  });
  std::this_thread::sleep_for(20ms);
  while (transport.Receive(client, buffer).type != NetEventType::Nothing) {}

  const auto encoded = game::EncodeMessage(MidMatchDroneSync());
  EXPECT_TRUE(encoded.ok());
  if (!encoded) return 0;
  const HostStatistics before = transport.Statistics(client);
  EXPECT_EQ(transport.Send(client, link, 1, encoded->bytes), NetError::Ok);
  transport.Flush();
  const HostStatistics after = transport.Statistics(client);
  EXPECT_EQ(after.datagramsSent - before.datagramsSent, 1u);

  NetEvent event;
  pump([&] { return (event = transport.Receive(server, buffer)).type == NetEventType::Data; });
  EXPECT_EQ(event.size, game::kWireSize);
  const auto decoded = game::Decode(buffer);
  EXPECT_TRUE(decoded) << decoded.error().message();
  if (decoded) {
    EXPECT_EQ(static_cast<const game::DroneSyncMsg&>(**decoded).ID, "Margarethe482913");
  }
  return after.bytesSent - before.bytesSent;
}

HostTopology GameTopology(bool dictionary) {
  HostTopology topology;
  topology.config.AddChannel(QosType::Reliable);
  topology.config.AddChannel(QosType::Unreliable);
  if (dictionary) topology.compressionDictionary = game::WireCompressionDictionary();
  return topology;
}

TEST(TransportWire, ADroneStateDatagramCostsAFractionOfItsBuffer) {
  const uint64_t rangeCoderOnly = DroneSyncDatagramBytes(GameTopology(false));
  const uint64_t withDictionary = DroneSyncDatagramBytes(GameTopology(true));
  RecordProperty("range_coder_bytes", static_cast<int>(rangeCoderOnly));
  RecordProperty("dictionary_bytes", static_cast<int>(withDictionary));
  std::printf("DroneSyncMsg datagram: %llu bytes with the range coder alone, %llu with the game's dictionary\n",
              static_cast<unsigned long long>(rangeCoderOnly), static_cast<unsigned long long>(withDictionary));
  EXPECT_LT(rangeCoderOnly, game::kWireSize / 2);
  EXPECT_LE(withDictionary, 180u);
}

TEST(TransportWire, HostsWithDifferentDictionariesCannotTalk) {
  EnetTransport transport;
  const HostId withDictionary = transport.AddHost(GameTopology(true), kAnyPort, "127.0.0.1");
  const HostId without = transport.AddHost(GameTopology(false), kAnyPort, "127.0.0.1");
  const ConnectionId dialled = transport.Connect(without, {"127.0.0.1", *transport.BoundPort(withDictionary)}).connection;
  std::vector<uint8_t> buffer(kMaxMessageSize);
  bool connected = false;
  for (int i = 0; i < 200 && !connected; ++i) {
    transport.Receive(withDictionary, buffer);
    const NetEvent event = transport.Receive(without, buffer);
    connected = event.type == NetEventType::Connect && event.connection == dialled;
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(connected);
}

}  // namespace
