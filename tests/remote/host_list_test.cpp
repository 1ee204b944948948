// The controller app's host list on real announcements, in a network namespace of the test's
// own: desktops announce from their own loopback addresses to 127.255.255.255.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "net/brantel_network_discovery.h"
#include "platform/net/broadcast_service.h"
#include "platform/net/socket_lan_broadcast.h"
#include "platform/ui/text.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_discovery.h"
#include "remote/remote_joystick_server.h"
#include "remote/remote_joystick_server_item.h"
#include "support/game_fixture.h"
#include "support/private_network.h"

namespace game {
namespace {

// Runs the controller app's scene beside several announcing engines in one process and checks
// which desktops end up in its list. Each Announcer owns a whole engine that broadcasts from its
// own address, HostList holds the phone's game, and Listen steps them all together in real time.
// SetUp has to enter the private network before the first socket is opened, and the tests are
// skipped where it cannot.
const std::vector<std::string> kBroadcast = {"127.255.255.255"};

// A machine that announces `name` from `address` under `key` twenty times a second.
struct Announcer {
  Announcer(const std::string& address, const std::string& name, int32_t key = kControllerBroadcastKey) {
    // The service is in place before the discovery that announces through it is started.
    engine.AddService(std::make_unique<engine::BroadcastService>(
        std::make_unique<engine::net::SocketLanBroadcast>(kBroadcast, address)));
    discovery = &engine.keptScene().CreateGameObject("Announcement").AddComponent<BrantelNetworkDiscovery>();
    // Key, interval and data are set before Initialize and StartAsServer, so the first
    // announcement already carries them.
    discovery->broadcastKey(key);
    discovery->broadcastInterval(50);
    discovery->broadcastData(name);
    discovery->Initialize();
    discovery->StartAsServer();
  }
  engine::Engine engine{engine::EngineOptions{}};
  BrantelNetworkDiscovery* discovery = nullptr;
};

class HostList : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip returns from SetUp at once, leaving game null, and the test body does not run.
    if (const std::string why = testsupport::EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
    game = std::make_unique<testsupport::GameFixture>(
        std::make_unique<engine::net::SocketLanBroadcast>(kBroadcast, "127.0.0.1"));
    ASSERT_TRUE(game->engine().scenes().LoadSceneNow(kControllerAppScene));
    game->Frames(1);
  }
  // A second of frames on the phone and the announcers.
  void Listen(std::initializer_list<Announcer*> hosts) {
    for (int i = 0; i < 50; ++i) {
      game->Frames(1, 0.02f);
      for (Announcer* host : hosts) host->engine.RunFrame(0.02f);
      // Sockets deliver in real time, so each 0.02 s frame is matched by a 20 ms sleep. Fifty
      // rounds make the second.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::vector<std::pair<std::string, std::string>> Listed() const {
    std::vector<std::pair<std::string, std::string>> listed;
    for (const RemoteJoystickServerItem* item : RemoteJoystickServerItem::items)
      listed.emplace_back(item->IP, item->ServerName->text);
    return listed;
  }

  std::unique_ptr<testsupport::GameFixture> game;
};

TEST_F(HostList, EachDesktopIsListedOnceUnderItsNameAndGamesAreNot) {
  Announcer desktop("127.0.0.2", "Hal");
  Announcer namesake("127.0.0.3", "Hal");
  // Differs from the others in its key, which is what must keep it off the list.
  Announcer game_host("127.0.0.4", "Margarethe", kGameBroadcastKey);
  Listen({&desktop, &namesake, &game_host});
  using Entry = std::pair<std::string, std::string>;
  // Two desktops with one name stay two entries because their addresses differ. Arrival order is
  // not fixed, so the order is left out of the comparison.
  EXPECT_THAT(Listed(), ::testing::UnorderedElementsAre(Entry{"127.0.0.2", "Hal"}, Entry{"127.0.0.3", "Hal"}));
}

TEST_F(HostList, WithJoinFirstHostThePhoneDialsTheFirstDesktopItHears) {
  // Set before listening, since the choice falls when the first announcement is heard.
  RemoteJoystickClient::JoinFirstHost = true;
  Announcer desktop("127.0.0.2", "Hal");
  Listen({&desktop});
  ASSERT_EQ(Listed().size(), 1u);
  EXPECT_EQ(RemoteJoystickServer::Instance->IP, "127.0.0.2");
  // Nothing answers at that address, so an open host is as far as the dial can be checked.
  EXPECT_NE(RemoteJoystickServer::Instance->hostId, engine::net::kNoHost);
  EXPECT_FALSE(RemoteJoystickClient::Instance->Discovery->running()) << "the list is done once a host is picked";
}

}  // namespace
}  // namespace game
