// The game's messages on the real transport: zero-padded 1024-byte buffers must cost a
// fraction of that on the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/messages.h"
#include "net/wire_format.h"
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

TEST(TransportWire, ADroneStateDatagramCostsAFractionOfItsBuffer) {
  EnetTransport transport;
  HostTopology topology;
  topology.config.AddChannel(QosType::Reliable);
  const ChannelId unreliable = *topology.config.AddChannel(QosType::Unreliable);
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
  ASSERT_TRUE(connected);
  pump([&] { return transport.Receive(server, buffer).type == NetEventType::Nothing; });

  const game::EncodeResult encoded = game::EncodeMessage(MidMatchDroneSync());
  ASSERT_TRUE(encoded.ok());
  const HostStatistics before = transport.Statistics(client);
  ASSERT_EQ(transport.Send(client, link, unreliable, encoded.bytes), NetError::Ok);
  transport.Flush();
  const HostStatistics after = transport.Statistics(client);
  ASSERT_EQ(after.datagramsSent - before.datagramsSent, 1u);
  const uint64_t wireBytes = after.bytesSent - before.bytesSent;
  RecordProperty("stream_bytes", static_cast<int>(encoded.length));
  RecordProperty("datagram_bytes", static_cast<int>(wireBytes));
  std::printf("DroneSyncMsg: %zu-byte stream in a %zu-byte buffer, %llu bytes in its datagram\n", encoded.length,
              game::kWireSize, static_cast<unsigned long long>(wireBytes));
  EXPECT_LE(wireBytes, 180u);

  NetEvent event;
  pump([&] { return (event = transport.Receive(server, buffer)).type == NetEventType::Data; });
  ASSERT_EQ(event.size, game::kWireSize);
  const game::DecodeResult decoded = game::Decode(buffer);
  ASSERT_TRUE(decoded.message) << decoded.error;
  EXPECT_EQ(static_cast<const game::DroneSyncMsg&>(*decoded.message).ID, "Margarethe482913");
}

}  // namespace
