// The local-network discovery on real sockets, in a network namespace of the test's own:
// every machine announces from its own loopback address to 127.255.255.255.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "net/brantel_network_discovery.h"
#include "platform/core/engine.h"
#include "platform/net/broadcast_packet.h"
#include "platform/net/broadcast_service.h"
#include "platform/net/broadcast_socket.h"
#include "platform/net/socket_lan_broadcast.h"
#include "support/log_capture.h"
#include "support/private_network.h"
#include "discovery_machine.h"

namespace {

using game::BrantelNetworkDiscovery;
using engine::LogLevel;
using testsupport::kPrivateBroadcast;
using testsupport::Machine;
using testsupport::RecordingDiscovery;
using testsupport::RunFrames;

// A failed setup leaves the test skipped with the reason as its message, so the bodies below run
// only inside the private network. Announce and Listen are void helpers that use ASSERT_*, and a
// failed assertion there returns from the helper alone; the calling test goes on and fails again
// at its own checks.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = testsupport::EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
  }

  // The text is set first so that the very first announcement already carries it. Initialize has
  // to come before each start: StopBroadcast undoes it, which is why a host that has been stopped
  // is restarted through this helper and not by StartAsServer alone.
  static void Announce(Machine& host, const std::string& name) {
    host.discovery->broadcastData(name);
    ASSERT_TRUE(host.discovery->Initialize());
    ASSERT_TRUE(host.discovery->StartAsServer());
  }
  static void Listen(Machine& listener) {
    ASSERT_TRUE(listener.discovery->Initialize());
    ASSERT_TRUE(listener.discovery->StartAsClient());
  }
};

// Each row is checked in both directions, so an encoder and a decoder that share the same mistake
// still fail against the literal bytes.
TEST(DiscoveryText, AnnouncementsAreUtf16LowByteFirst) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  };
  // The euro sign is U+20AC and goes out as AC 20. The last row is U+1F681: less 0x10000 that is
  // 0xF681, whose upper bits 0x3D give the high half D83D and whose lower ten bits 0x281 give the
  // low half DE81, each sent low byte first.
  const std::vector<Case> cases = {
      {"Ann", {0x41, 0x00, 0x6E, 0x00, 0x6E, 0x00}},
      {"", {}},
      {"J\xC3\xB6rg", {0x4A, 0x00, 0xF6, 0x00, 0x72, 0x00, 0x67, 0x00}},
      {"\xE2\x82\xAC", {0xAC, 0x20}},
      {"\xF0\x9F\x9A\x81", {0x3D, 0xD8, 0x81, 0xDE}},  // a helicopter, as a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrantelNetworkDiscovery::StringToBytes(c.text), c.bytes) << c.text;
    EXPECT_EQ(BrantelNetworkDiscovery::BytesToString(c.bytes), c.text) << c.text;
  }

  // No Initialize and no start here: the setter alone must refresh the outgoing buffer.
  engine::Engine machine{engine::EngineOptions{}};
  auto& discovery = machine.keptScene().CreateGameObject("Discovery").AddComponent<BrantelNetworkDiscovery>();
  discovery.broadcastData("Ann");
  EXPECT_EQ(discovery.m_MsgOutBuffer, cases[0].bytes) << "setting the text re-encodes the announcement";
}

TEST(DiscoveryText, BytesOfNoTextReadAsReplacementCharacters) {
  // U+FFFD written as UTF-8.
  const std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(BrantelNetworkDiscovery::BytesToString({0x42, 0x00, 0x6F}), "B") << "the last odd byte is left out";
  // D83D needs a low surrogate after it and finds 0042. Only the lone half is replaced; the unit
  // that follows is still read as B and not swallowed with it.
  EXPECT_EQ(BrantelNetworkDiscovery::BytesToString({0x3D, 0xD8, 0x42, 0x00}), replacement + "B") << "a lone high surrogate";
  EXPECT_EQ(BrantelNetworkDiscovery::BytesToString({0x81, 0xDE}), replacement) << "a lone low surrogate";
  // The literal is in two pieces because a hex escape takes every hex digit that follows, and an A
  // directly after \xFF would become part of the number.
  EXPECT_EQ(BrantelNetworkDiscovery::StringToBytes("\xFF" "A"), (std::vector<uint8_t>{0xFD, 0xFF, 0x41, 0x00}))
      << "malformed UTF-8 is sent as U+FFFD";
}

// The listener opens its port before anyone announces. Bob starts only after Margarethe has been
// heard, which fixes the order of the two entries, and his shorter name comes second so that
// leftovers of the longer one would show.
TEST_F(Discovery, TwoHostsReachOneListenerAsExactlyTheirNames) {
  Machine listener("127.0.0.1"), margarethe("127.0.0.2"), bob("127.0.0.3");
  Listen(listener);
  Announce(margarethe, "Margarethe");
  RunFrames({&margarethe, &listener}, 2);
  Announce(bob, "Bob");
  // Margarethe has now run four frames of 0.05 s, well inside her one-second interval, so she has
  // announced once and the total stays at two.
  RunFrames({&margarethe, &bob, &listener}, 2);

  const auto& heard = listener.discovery->heard;
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].address, "127.0.0.2");
  EXPECT_EQ(heard[0].data, "Margarethe");
  EXPECT_EQ(heard[1].address, "127.0.0.3");
  EXPECT_EQ(heard[1].data, "Bob");

  // This map is keyed by the sender's address and keeps the announcement as raw UTF-16 bytes,
  // whereas `heard` holds the decoded text in order of arrival.
  const auto& received = listener.discovery->broadcastsReceived();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received.at("127.0.0.2").serverAddress, "127.0.0.2");
  EXPECT_EQ(received.at("127.0.0.2").broadcastData, BrantelNetworkDiscovery::StringToBytes("Margarethe"));
  EXPECT_EQ(received.at("127.0.0.3").broadcastData, BrantelNetworkDiscovery::StringToBytes("Bob"));
}

TEST_F(Discovery, AHostAnnouncesOnceAnIntervalUntilItStops) {
  Machine listener("127.0.0.1"), host("127.0.0.2");
  Listen(listener);
  Announce(host, "Margarethe");
  const auto heard = [&] { return listener.discovery->heard.size(); };

  RunFrames({&host, &listener}, 1);
  EXPECT_EQ(heard(), 1u) << "the first announcement goes out at once";
  RunFrames({&host, &listener}, 18);  // 0.95 s
  EXPECT_EQ(heard(), 1u);
  // Frames last 0.05 s: 1 + 18 of them make 0.95 s, and these two bring it to 1.05 s, just past
  // the interval. The next twenty reach 2.05 s and the third announcement.
  RunFrames({&host, &listener}, 2);
  EXPECT_EQ(heard(), 2u) << "the next one a second later";
  RunFrames({&host, &listener}, 20);
  EXPECT_EQ(heard(), 3u);

  host.discovery->StopBroadcast();
  EXPECT_EQ(host.discovery->hostId(), engine::net::kNoHost);
  EXPECT_FALSE(host.discovery->running());
  EXPECT_FALSE(host.discovery->isServer());
  EXPECT_FALSE(host.discovery->isClient());
  // 45 frames are 2.25 s, room for two more announcements if the host were still sending.
  RunFrames({&host, &listener}, 45);
  EXPECT_EQ(heard(), 3u) << "a stopped host is silent";

  Announce(host, "Margarethe");
  RunFrames({&host, &listener}, 1);
  EXPECT_EQ(heard(), 4u) << "and may announce again";
  // The component goes without a StopBroadcast, so its destruction alone must end the announcing.
  // `host.discovery` is not used after this.
  host.engine.keptScene().Destroy(host.discovery->gameObject());
  RunFrames({&host, &listener}, 45);
  EXPECT_EQ(heard(), 4u) << "a destroyed one is silent too";
}

// The listener is up before the strangers send, so their packets reach its socket. Bob's
// announcement comes last and shows that the listener still works after dropping the others.
TEST_F(Discovery, ListenersDropOtherKeysVersionsAndForeignPackets) {
  Machine listener("127.0.0.1"), ours("127.0.0.2");
  Listen(listener);
  struct Stranger {
    const char* what;
    engine::net::BroadcastCredentials credentials;
  };
  const int32_t key = game::kGameBroadcastKey;
  // Each stranger gets one of the three parts wrong and leaves the other two as key, 1 and 1, so a
  // packet that slips through points at the part that was not compared.
  const std::vector<Stranger> strangers = {
      {"another key", {game::kControllerBroadcastKey, 1, 1}},
      {"another version", {key, 2, 1}},
      {"another sub-version", {key, 1, 2}},
  };
  testsupport::LogCapture log;
  engine::net::BroadcastSender sender("127.0.0.4");
  for (const Stranger& stranger : strangers) {
    const auto bytes = engine::net::EncodeAnnouncement(stranger.credentials, BrantelNetworkDiscovery::StringToBytes("Eve"));
    ASSERT_EQ(sender.SendTo(kPrivateBroadcast, BrantelNetworkDiscovery::kDefaultBroadcastPort, bytes), 1) << stranger.what;
  }
  const std::vector<uint8_t> foreign = {'h', 'e', 'l', 'l', 'o'};
  ASSERT_EQ(sender.SendTo(kPrivateBroadcast, BrantelNetworkDiscovery::kDefaultBroadcastPort, foreign), 1);
  Announce(ours, "Bob");
  RunFrames({&ours, &listener}, 2);

  ASSERT_EQ(listener.discovery->heard.size(), 1u);
  EXPECT_EQ(listener.discovery->heard[0].data, "Bob");
  EXPECT_EQ(listener.discovery->broadcastsReceived().size(), 1u);
  // One line for each of the three strangers. The five bytes of "hello" do not decode as an
  // announcement at all and are logged with a different message.
  EXPECT_EQ(log.Count(LogLevel::Debug, {"Dropped an announcement from 127.0.0.4"}), 3);
  EXPECT_EQ(log.Count(LogLevel::Debug, {"Dropped a datagram of 5 bytes from 127.0.0.4", "not an announcement"}), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, {}), 0) << "strangers are no cause for alarm";
}

TEST_F(Discovery, StartingTwiceWarnsAndChangesNothing) {
  Machine host("127.0.0.2");
  Announce(host, "Bob");
  const engine::net::HostId announcing = host.discovery->hostId();
  // Capturing begins after the first, successful start, so the counts cover only the two refused
  // ones.
  testsupport::LogCapture log;
  EXPECT_FALSE(host.discovery->StartAsServer());
  EXPECT_FALSE(host.discovery->StartAsClient());
  EXPECT_EQ(log.Count(LogLevel::Warning, {"BrantelNetworkDiscovery StartAsServer already started"}), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, {"BrantelNetworkDiscovery StartAsClient already started"}), 1);
  EXPECT_EQ(host.discovery->hostId(), announcing);
  EXPECT_TRUE(host.discovery->isServer());
  EXPECT_FALSE(host.discovery->isClient());
}

// Goes through three states in turn: not initialized, initialized with a host whose broadcast
// failed, and that same host after a stop. The later steps depend on the state the earlier ones
// leave.
TEST_F(Discovery, StoppingWhenIdleOrNotRunningOnlySaysSo) {
  Machine machine("127.0.0.2");
  RecordingDiscovery& discovery = *machine.discovery;
  testsupport::LogCapture log;
  discovery.StopBroadcast();
  EXPECT_EQ(log.Count(LogLevel::Error, {"BrantelNetworkDiscovery StopBroadcast not initialized"}), 1);

  // A name too long for one datagram: the host is added but its broadcast does not start.
  discovery.broadcastData(std::string(600, 'x'));
  // 600 one-byte characters become 1200 bytes in UTF-16.
  discovery.Initialize();
  EXPECT_FALSE(discovery.StartAsServer());
  EXPECT_EQ(log.Count(LogLevel::Error, {"BrantelNetworkDiscovery StartBroadcast failed err: 7"}), 1);
  const engine::net::HostId kept = discovery.hostId();
  EXPECT_NE(kept, engine::net::kNoHost) << "the host stays open";
  EXPECT_FALSE(discovery.running());

  // With a host open but no broadcast running, stopping only warns and does not release the host,
  // so the id is the same afterwards.
  discovery.StopBroadcast();
  EXPECT_EQ(log.Count(LogLevel::Warning, {"BrantelNetworkDiscovery StopBroadcast not started"}), 1);
  EXPECT_EQ(discovery.hostId(), kept);
  // The text is short enough now, so this refusal comes from the host still being held and not
  // from the length.
  discovery.broadcastData("Bob");
  EXPECT_FALSE(discovery.StartAsServer());
  EXPECT_EQ(log.Count(LogLevel::Warning, {"StartAsServer already started"}), 1)
      << "until the component goes, it counts as started";
}

TEST_F(Discovery, AListenerThatCannotHaveThePortStaysIdle) {
  // The address stays zero, which is INADDR_ANY, and neither SO_REUSEADDR nor SO_REUSEPORT is set,
  // so no other socket can share the port, whichever local address it asks for.
  const int taken = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(BrantelNetworkDiscovery::kDefaultBroadcastPort);
  ASSERT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0);

  Machine listener("127.0.0.1");
  testsupport::LogCapture log;
  listener.discovery->Initialize();
  EXPECT_FALSE(listener.discovery->StartAsClient());
  EXPECT_EQ(log.Count(LogLevel::Error, {"BrantelNetworkDiscovery StartAsClient - addHost failed"}), 1);
  EXPECT_EQ(listener.discovery->hostId(), engine::net::kNoHost);
  EXPECT_FALSE(listener.discovery->running());
  close(taken);
  // There is no second Initialize: unlike StopBroadcast, a failed start leaves the component
  // initialized and ready to try again.
  EXPECT_TRUE(listener.discovery->StartAsClient()) << "nothing was left half started";
}

TEST_F(Discovery, APortNoSocketCanHaveStartsNothing) {
  Machine machine("127.0.0.2");
  testsupport::LogCapture log;
  // The two values next to the valid range 1 to 65535, and a negative one. Cut to 16 bits, -1
  // would turn into 65535 and 65536 into 0, so the check has to come before any narrowing.
  for (const int32_t port : {0, -1, 65536}) {
    machine.discovery->broadcastPort(port);
    machine.discovery->Initialize();
    EXPECT_FALSE(machine.discovery->StartAsServer()) << port;
    EXPECT_FALSE(machine.discovery->StartAsClient()) << port;
    EXPECT_EQ(machine.discovery->hostId(), engine::net::kNoHost) << port;
  }
  // Three ports, each tried as server and as client.
  EXPECT_EQ(log.Count(LogLevel::Error, {"is no port"}), 6);
}

TEST_F(Discovery, AStoppedListenerHearsNothingUntilInitialisedAgain) {
  Machine listener("127.0.0.1"), host("127.0.0.2");
  Listen(listener);
  listener.discovery->StopBroadcast();
  testsupport::LogCapture log;
  // Starting without Initialize succeeds with a warning, yet nothing is heard, so a true result
  // alone does not mean that the listener works.
  EXPECT_TRUE(listener.discovery->StartAsClient());
  EXPECT_EQ(log.Count(LogLevel::Warning, {"before Initialize"}), 1);
  Announce(host, "Bob");
  RunFrames({&host, &listener}, 2);
  EXPECT_TRUE(listener.discovery->heard.empty());

  // The uninitialized start above still counts as started, so it has to be stopped before Listen
  // can start it again.
  listener.discovery->StopBroadcast();
  Listen(listener);
  // The host announced in its first frame, before this restart, and 2 + 21 frames make 1.15 s,
  // which takes in its second announcement but not its third.
  RunFrames({&host, &listener}, 21);
  EXPECT_EQ(listener.discovery->heard.size(), 1u);
}

}  // namespace
