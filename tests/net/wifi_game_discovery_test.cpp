// A game client on a private network that hears game hosts: it joins the first, through the
// session, and hears no more.
#include <gtest/gtest.h>

#include "discovery_machine.h"
#include "net/brantel_network_manager.h"
#include "net/wifi_game_discovery.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"
#include "support/private_network.h"

namespace {

using game::BrantelNetworkManager;
using testsupport::Machine;

class GameDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = testsupport::EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
    client = std::make_unique<testsupport::GameFixture>(
        std::make_unique<engine::net::SocketLanBroadcast>(testsupport::kPrivateBroadcast, "127.0.0.1"));
    discovery = &client->engine().keptScene().CreateGameObject("Discovery").AddComponent<game::WiFiGameDiscovery>();
    discovery->Initialize();
    ASSERT_TRUE(discovery->StartAsClient());
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after SetUp has skipped, and then there may be no session,
    // hence the null test. The client is a member of the fixture, so it still exists during this
    // shutdown.
    if (BrantelNetworkManager::Instance) BrantelNetworkManager::Instance->Shutdown();
  }

  static void Announce(Machine& host, const std::string& name) {
    // The name goes in before broadcasting starts, so the first announcement already carries it.
    host.discovery->broadcastData(name);
    host.discovery->Initialize();
    ASSERT_TRUE(host.discovery->StartAsServer());
  }

  std::unique_ptr<testsupport::GameFixture> client;
  // Points into the client's scene, so it is valid only while the client lives.
  game::WiFiGameDiscovery* discovery = nullptr;
};

TEST_F(GameDiscovery, AClientThatHearsTwoHostsAtOnceJoinsTheFirst) {
  Machine margarethe("127.0.0.2"), bob("127.0.0.3");
  Announce(margarethe, "Margarethe");
  Announce(bob, "Bob");
  testsupport::LogCapture log;
  // Both announcements wait in the client's queue when it next polls.
  testsupport::RunFrames({&margarethe, &bob}, 1);
  client->Frames(1);

  EXPECT_EQ(log.Count(engine::LogLevel::Info, {"Heard the game of"}), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, {"Heard the game of Margarethe at 127.0.0.2; joining"}), 1);
  EXPECT_FALSE(discovery->running()) << "listening ends with the first host heard";
  EXPECT_EQ(discovery->hostId(), engine::net::kNoHost);
  BrantelNetworkManager& session = *BrantelNetworkManager::Instance;
  EXPECT_FALSE(BrantelNetworkManager::IsServer);
  EXPECT_NE(session.hostId, engine::net::kNoHost);
  EXPECT_EQ(session.IP, "127.0.0.2");
  EXPECT_FALSE(session.UsingMatchmaking);

  // If the client were still listening, these frames would let a second announcement raise the
  // count or move the session to 127.0.0.3.
  testsupport::RunFrames({&margarethe, &bob}, 25);
  client->Frames(25);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, {"Heard the game of"}), 1) << "later announcements go unheard";
  EXPECT_EQ(session.IP, "127.0.0.2");
}

TEST_F(GameDiscovery, AClientJoinsWhicheverHostItHearsFirst) {
  Machine margarethe("127.0.0.2"), bob("127.0.0.3");
  Announce(bob, "Bob");
  // Only Bob has announced when the client polls, so he must win although Margarethe's machine was
  // made first and has the lower address.
  testsupport::RunFrames({&bob}, 1);
  client->Frames(1);
  Announce(margarethe, "Margarethe");
  testsupport::RunFrames({&margarethe, &bob}, 25);
  client->Frames(25);
  EXPECT_EQ(BrantelNetworkManager::Instance->IP, "127.0.0.3");
}

}  // namespace
