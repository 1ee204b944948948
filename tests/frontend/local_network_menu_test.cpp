// The console menu's local-network screen and lobby on the real scene, driven by keys, a pad
// and the mouse as players drive it, with guests that are transport peers of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/main_menu_engine.h"
#include "match/game_engine.h"
#include "net/brantel_network_discovery.h"
#include "net/brantel_network_manager.h"
#include "net/wifi_game_discovery.h"
#include "net/wire/messages.h"
#include "platform/core/scene.h"
#include "platform/input/key_code.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"
#include "support/wire_peer.h"

namespace game {
namespace {

using engine::KeyCode;

// Taken from the process id so that tests running side by side seldom share a port. The result
// lies between 40000 and 43999: process 12345 gets 40345, and two ids that differ by a multiple of
// 4000 collide.
uint16_t TestPort() { return static_cast<uint16_t>(40000 + getpid() % 4000); }

// Loads the real menu scene for each test and offers short calls for input and for reading the
// screen. The network port is a static that outlives the test, so the constructor sets it before
// loading the scene and the destructor puts the usual one back.
class LocalNetworkMenu : public ::testing::Test {
 protected:
  testsupport::GameFixture game;

  LocalNetworkMenu() {
    BrantelNetworkManager::Port = TestPort();
    EXPECT_TRUE(game.engine().scenes().LoadSceneNow("MainMenu"));
    Wait(0.5f);
  }
  ~LocalNetworkMenu() override {
    // Ends a session that a test left open. The game member is destroyed only after this body, so
    // the engine still exists here.
    if (BrantelNetworkManager::Instance) BrantelNetworkManager::Instance->Shutdown();
    BrantelNetworkManager::Port = BrantelNetworkManager::PORT;
  }

  MainMenuEngine& menu() { return *MainMenuEngine::Instance; }
  BrantelNetworkManager& session() { return *BrantelNetworkManager::Instance; }
  WiFiGameDiscovery& discovery() { return *menu().Discovery; }
  void Wait(float seconds) { game.Seconds(seconds); }
  // Each tap waits out the screen's fade.
  void Tap(KeyCode key) { game.TapKey(key, 0.35f); }
  void TapPad(int button) { game.TapButton(1, button, 0.35f); }
  // Moves, presses and releases with time between them, so that the menu sees three separate
  // events. The last wait covers the screen's fade, as in Tap.
  void Click(const std::string& name) {
    game.devices->MoveMouse(game.ScreenMiddle(name));
    Wait(0.05f);
    game.devices->PressMouse(0);
    Wait(0.05f);
    game.devices->ReleaseMouse(0);
    Wait(0.35f);
  }
  engine::GameObject& Find(const std::string& name) { return game.FindShown(name); }
  bool Shown(const std::string& name) { return game.IsShown(name); }
  std::string Selected() {
    engine::GameObject* selected = engine::EventSystem::Current(game.engine())->currentSelectedGameObject();
    return selected ? selected->name() : "";
  }
  // An unset handle gives a visible placeholder, so a comparison fails with a readable message
  // instead of a crash.
  static std::string TextOf(const engine::Handle<engine::Text>& text) { return text ? text->text : "(none)"; }
};

TEST_F(LocalNetworkMenu, TheMenuAnnouncesItselfToPhonesUntilAMatchStarts) {
  BrantelNetworkDiscovery& phones = *menu().ControllerDiscovery;
  EXPECT_TRUE(phones.running());
  EXPECT_TRUE(phones.isServer());
  EXPECT_EQ(phones.broadcastData(), "Player") << "the saved name";
  EXPECT_EQ(phones.broadcastKey(), kControllerBroadcastKey) << "phones looking for a game do not take it for one";
  EXPECT_FALSE(discovery().running()) << "no game is announced before one is hosted";
  menu().StartGame();
  EXPECT_FALSE(phones.running());
}

TEST_F(LocalNetworkMenu, KeysHostALobbyAndEscapeEndsItStepByStep) {
  Tap(KeyCode::DownArrow);
  ASSERT_EQ(Selected(), "Local Network");
  Tap(KeyCode::Return);
  ASSERT_TRUE(Shown("Local Network Screen"));
  EXPECT_FALSE(Shown("Title Screen"));
  EXPECT_EQ(Selected(), "Host");

  // Counts from here on: hosting, choosing a drone and leaving again must not log one warning,
  // which the last line checks.
  testsupport::LogCapture log;
  Tap(KeyCode::Return);
  ASSERT_TRUE(Shown("Online Lobby Screen")) << "one lobby screen serves both kinds of game";
  EXPECT_TRUE(menu().IsInLobby);
  EXPECT_EQ(TextOf(menu().LobbyTitle), "Local network");
  EXPECT_THAT(TextOf(menu().LobbyHint), ::testing::HasSubstr("start"));
  EXPECT_THAT(TextOf(menu().OnlineStatus), ::testing::HasSubstr("Waiting for players"));
  EXPECT_TRUE(Shown("Start"));
  EXPECT_EQ(Selected(), "Start Button");
  EXPECT_FALSE(menu().StartButton->interactable) << "alone, there is nobody to start with";
  EXPECT_TRUE(BrantelNetworkManager::IsServer);
  EXPECT_NE(session().hostId, engine::net::kNoHost);
  EXPECT_FALSE(BrantelNetworkManager::Listening);
  EXPECT_TRUE(discovery().running());
  EXPECT_TRUE(discovery().isServer());
  EXPECT_EQ(discovery().broadcastKey(), kGameBroadcastKey);

  Tap(KeyCode::RightArrow);
  EXPECT_EQ(BrantelNetworkManager::ThisPlayer.drone, Drone::Heavy) << "the arrows choose the drone here";
  EXPECT_EQ(Selected(), "Start Button") << "and do not move the selection";
  // Start is selected but not interactable, so Return must have no effect and no match may come
  // into being.
  Tap(KeyCode::Return);
  EXPECT_EQ(GameEngine::Instance, nullptr) << "a host alone does not start";

  // The first Escape ends the session: the host id is given up and the announcing stops. The
  // second only leaves the screen.
  Tap(KeyCode::Escape);
  EXPECT_TRUE(Shown("Local Network Screen"));
  EXPECT_FALSE(menu().IsInLobby);
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
  EXPECT_FALSE(discovery().running());
  Tap(KeyCode::Escape);
  EXPECT_TRUE(Shown("Title Screen"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, {}), 0);
}

TEST_F(LocalNetworkMenu, TheMouseJoinsAndLeavesAsAGuest) {
  Click("Local Network");
  ASSERT_TRUE(Shown("Local Network Screen"));
  Click("Join");
  ASSERT_TRUE(Shown("Online Lobby Screen"));
  EXPECT_FALSE(Shown("Start")) << "only a local-network host has a start control";
  EXPECT_TRUE(discovery().running());
  EXPECT_TRUE(discovery().isClient());
  EXPECT_THAT(TextOf(menu().OnlineStatus), ::testing::HasSubstr("Looking for a game"));
  // The listener is set only while the guest is in the lobby; Back must clear it again, as checked
  // below, or a lost host could restart the search after the guest has left.
  EXPECT_TRUE(static_cast<bool>(session().listeners.search)) << "a lost host sends the guest back to listening";
  Click("Back");
  EXPECT_TRUE(Shown("Local Network Screen"));
  EXPECT_FALSE(discovery().running());
  EXPECT_FALSE(static_cast<bool>(session().listeners.search));
  Click("Back");
  EXPECT_TRUE(Shown("Title Screen"));
}

TEST_F(LocalNetworkMenu, APadFindsTheScreenAndLeavesIt) {
  game.devices->SetGamepadConnected(1, true);
  // A short push down on the pad, let go again so that it counts as a single move.
  game.devices->SetAxis(1, engine::GamepadAxis::DpadY, -1.0f);
  Wait(0.1f);
  game.devices->SetAxis(1, engine::GamepadAxis::DpadY, 0.0f);
  Wait(0.1f);
  ASSERT_EQ(Selected(), "Local Network");
  TapPad(0);
  ASSERT_TRUE(Shown("Local Network Screen"));
  TapPad(1);
  EXPECT_TRUE(Shown("Title Screen"));
}

TEST_F(LocalNetworkMenu, TheHostListsItsGuestsAndStartsOnAMapForAll) {
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::Return);
  Tap(KeyCode::Return);  // Host
  std::vector<std::unique_ptr<testsupport::WirePeer>> guests;
  for (const char* name : {"Bob", "Eve"}) {
    // The list's size is read before the new peer is added, so the two guests take loopback
    // addresses ending in 2 and 3 and count as different machines.
    guests.push_back(std::make_unique<testsupport::WirePeer>("127.0.0." + std::to_string(guests.size() + 2)));
    guests.back()->Dial(TestPort());
    // Wait runs the host and Poll runs the guest, so both are needed in turn for the connection to
    // come about. It gets 50 rounds of 0.02 s, one second at most.
    for (int i = 0; i < 50 && !guests.back()->connected(); ++i) {
      Wait(0.02f);
      guests.back()->Poll();
    }
    LogInMsg login = LogInMsg::Instance();
    login.playerName = name;
    guests.back()->Send(login);
  }
  // Another 0.4 s for the logins to reach the host and for the lobby to show them.
  for (int i = 0; i < 20; ++i) {
    Wait(0.02f);
    for (auto& guest : guests) guest->Poll();
  }
  // Guests fill the list from index 0 in the order they logged in. The host has no row of its own
  // here but is included in the count of 3.
  EXPECT_EQ(TextOf(menu().OnlineUsernames[0]), "Bob");
  EXPECT_EQ(TextOf(menu().OnlineUsernames[1]), "Eve");
  EXPECT_EQ(menu().OnlinePlayersDrones[1]->color.a, 1.0f);
  EXPECT_THAT(TextOf(menu().OnlinePlayerCount), ::testing::HasSubstr("3"));
  EXPECT_TRUE(menu().StartButton->interactable);

  Tap(KeyCode::Return);  // Start
  // Stops as soon as the match exists, or after 60 rounds (1.2 s). The guests are polled meanwhile
  // so that they receive the host's messages.
  for (int i = 0; i < 60 && !GameEngine::Instance; ++i) {
    Wait(0.02f);
    for (auto& guest : guests) guest->Poll();
  }
  ASSERT_NE(GameEngine::Instance, nullptr);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Network);
  for (auto& guest : guests) {
    guest->Poll();
    const auto load = guest->All<LoadMapMsg>();
    // Each guest must be told exactly once. The name is compared with the scene the host is in, so
    // the test holds whichever map was picked.
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0]->SceneName, game.engine().scenes().activeScene()->name());
  }
}

}  // namespace
}  // namespace game
