// The phone build's main menu on its real scene, tapped as a finger would: the carousel, the
// drone and match choices, Play, and the multiplayer screens with a session of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/mobile_main_menu_engine.h"
#include "frontend/saved_data.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "net/wifi_game_discovery.h"
#include "net/wire/messages.h"
#include "platform/core/scene.h"
#include "platform/random/random.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_server.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"
#include "support/wire_peer.h"

namespace game {
namespace {

using engine::LogLevel;

// A game port of this test process's own.
uint16_t TestPort() { return static_cast<uint16_t>(36000 + getpid() % 4000); }

// Each test starts with the menu scene loaded and half a second of game time behind it. The
// accessors read the Instance pointers anew at each call, so menu() may be used only while the
// menu scene is loaded. The Controller button, for one, leaves MobileMainMenuEngine::Instance
// null.
class MobileMenu : public ::testing::Test {
 protected:
  // Being a member, the game is built before the fixture's constructor body and destroyed after
  // the destructor body, so the engine is still there when the session is shut down.
  testsupport::GameFixture game;

  MobileMenu() {
    // Port is static and is set before the scene loads, so that hosting opens the same port the
    // guests later dial. A process id of 12345 gives 36000 + 345 = 36345, which keeps test
    // processes running side by side mostly apart.
    BrantelNetworkManager::Port = TestPort();
    SavedData::SetPlayerName("Margarethe");
    // Heavy is on purpose not what the menu starts with. With Balanced here, the first test could
    // not tell a reset from a value left alone.
    GameEngine::P1Drone = Drone::Heavy;
    EXPECT_TRUE(game.engine().scenes().LoadSceneNow("MobileMainMenu"));
    Wait(0.5f);
  }
  ~MobileMenu() override {
    // A test may end in another scene, so the session is checked before it is used. The port is
    // put back afterwards because the static outlives this fixture.
    if (BrantelNetworkManager::Instance) BrantelNetworkManager::Instance->Shutdown();
    BrantelNetworkManager::Port = BrantelNetworkManager::PORT;
  }

  MobileMainMenuEngine& menu() { return *MobileMainMenuEngine::Instance; }
  BrantelNetworkManager& session() { return *BrantelNetworkManager::Instance; }
  WiFiGameDiscovery& discovery() { return *menu().Discovery; }
  void Wait(float seconds) { game.Seconds(seconds); }

  engine::GameObject& Find(const std::string& name) { return game.FindShown(name); }
  bool Shown(const std::string& name) { return game.IsShown(name); }
  // A finger on the control's middle, lifted a moment later.
  void Tap(const std::string& name) {
    // The position is taken once, before the finger goes down, so that the press and the lift land
    // on the same spot even if the tap changes the screen.
    const engine::Vector2 at = game.ScreenMiddle(name);
    game.devices->SetTouches({{1, at, engine::TouchPhase::Began}});
    Wait(0.05f);
    game.devices->SetTouches({{1, at, engine::TouchPhase::Ended}});
    Wait(0.05f);
    // An empty list takes the finger away, so the next tap begins as a new touch. A whole tap
    // takes 0.05 + 0.05 + 0.3 = 0.4 seconds of game time.
    game.devices->SetTouches({});
    Wait(0.3f);  // the screen's fade
  }
  // A missing text reads as "(none)", so a check for an empty string passes only when the text
  // exists and is really blank.
  std::string TextOf(const engine::Handle<engine::Text>& text) { return text ? text->text : "(none)"; }
};

TEST_F(MobileMenu, TheFirstFrameShowsTheFirstMapAndABalancedDrone) {
  EXPECT_EQ(GameEngine::P1Drone, Drone::Balanced) << "the drone of the last visit is reset";
  EXPECT_EQ(GameEngine::P1Owner, Owner::KeyboardAndJoystick);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer);
  EXPECT_EQ(GameEngine::Gametype, Gametype::Time);
  EXPECT_EQ(menu().index, 0);
  EXPECT_EQ(menu().CurrentMap.SceneName, "Arena");
  EXPECT_EQ(TextOf(menu().CurrentMapTexts.front()), "Arena");
  EXPECT_EQ(menu().CurrentMapPreviewImage->sprite, menu().maps.front().Preview);
  EXPECT_EQ(menu().CurrentDroneImage->sprite, menu().BalancedDrone);
  EXPECT_EQ(TextOf(menu().GametypeText), "Time");
  EXPECT_EQ(menu().PlayerName->text(), "Margarethe");
  EXPECT_TRUE(Shown("Main Screen"));
  EXPECT_FALSE(Shown("Multiplayer Screen"));
}

// The maps run Arena, Hangar, City. The last case goes from Arena back to City, back to Hangar and
// forward to City, so it crosses the end of the list and then turns round in the middle.
TEST_F(MobileMenu, TheCarouselWrapsAroundBothWays) {
  struct Case {
    std::vector<const char*> taps;
    const char* map;
  };
  const std::vector<Case> cases = {
      {{"Next Map"}, "Hangar"},
      {{"Next Map", "Next Map"}, "City"},
      {{"Next Map", "Next Map", "Next Map"}, "Arena"},
      {{"Previous Map"}, "City"},
      {{"Previous Map", "Previous Map", "Next Map"}, "City"},
  };
  for (const Case& c : cases) {
    // All cases share one menu, so each goes back to the first map. The index is written directly,
    // and SetNewMap makes the menu take it up.
    menu().index = 0;
    menu().SetNewMap();
    for (const char* tap : c.taps) Tap(tap);
    EXPECT_EQ(menu().CurrentMap.SceneName, c.map) << c.taps.size() << " taps";
    EXPECT_EQ(TextOf(menu().CurrentMapTexts.front()), c.map);
    EXPECT_EQ(menu().CurrentMapPreviewImage->sprite, menu().CurrentMap.Preview);
  }
}

// From Balanced, one step forward gives Heavy. Two steps back pass Balanced again and wrap round
// to Fast, so both directions and the wrap are covered by three taps.
TEST_F(MobileMenu, DroneArrowsGoRoundTheThreeModels) {
  Tap("Next Drone");
  EXPECT_EQ(GameEngine::P1Drone, Drone::Heavy);
  EXPECT_EQ(menu().CurrentDroneImage->sprite, menu().HeavyDrone);
  EXPECT_EQ(menu().CurrentDroneImageNetwork->sprite, menu().HeavyDrone) << "the lobby shows the same drone";
  EXPECT_EQ(TextOf(menu().DroneNameText), "Heavy");
  Tap("Previous Drone");
  Tap("Previous Drone");
  EXPECT_EQ(GameEngine::P1Drone, Drone::Fast);
  EXPECT_EQ(menu().CurrentDroneImage->sprite, menu().FastDrone);
  EXPECT_EQ(session().hostId, engine::net::kNoHost) << "outside a lobby nothing is opened or sent";
}

TEST_F(MobileMenu, GameTypeAndDifficultyButtonsStepThroughTheirValues) {
  // The fixture does not set the difficulty, a static that may hold any value here. The test
  // therefore remembers it and asks only that the tap changes it.
  const AIDifficulty before = GameEngine::aidifficulty;
  Tap("Game Type");
  EXPECT_EQ(GameEngine::Gametype, Gametype::Lives);
  EXPECT_EQ(TextOf(menu().GametypeText), "Lives");
  Tap("Difficulty");
  EXPECT_NE(GameEngine::aidifficulty, before);
  EXPECT_FALSE(TextOf(menu().AIDifficultyText).empty());
}

TEST_F(MobileMenu, PlayLoadsTheCarouselsMapForOnePlayerInSlotOne) {
  Tap("Next Map");
  Tap("Next Drone");
  Tap("Game Type");
  // These references belong to the menu scene. They are used only up to the wait below, after
  // which the match scene has taken its place.
  MobileMainMenuEngine& shown = menu();
  engine::UiImage& loading = *shown.LoadingScreen;
  EXPECT_FALSE(loading.gameObject().activeSelf());
  // StartGame is called directly because a tap would run 0.4 seconds of frames, in which the scene
  // could already change. This way the loading picture is checked before another frame runs.
  shown.StartGame();
  EXPECT_TRUE(loading.gameObject().activeSelf());
  EXPECT_EQ(loading.sprite, shown.CurrentMap.Preview);
  Wait(1.0f);
  ASSERT_NE(GameEngine::Instance, nullptr);
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), "Hangar");
  EXPECT_EQ(GameEngine::P1Owner, Owner::KeyboardAndJoystick);
  EXPECT_EQ(GameEngine::P1Drone, Drone::Heavy);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer);
  EXPECT_EQ(GameEngine::Gametype, Gametype::Lives);
}

// The test above skips the button, so this one goes through the touch itself. With nothing chosen,
// the match opens on the carousel's first map.
TEST_F(MobileMenu, ThePlayButtonPlays) {
  Tap("Play");
  Wait(1.0f);
  EXPECT_NE(GameEngine::Instance, nullptr);
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), "Arena");
}

TEST_F(MobileMenu, BackLeavesTheMultiplayerScreen) {
  Tap("Multiplayer");
  ASSERT_TRUE(Shown("Multiplayer Screen"));
  EXPECT_FALSE(Shown("Main Screen"));
  Tap("Back");
  EXPECT_TRUE(Shown("Main Screen"));
  EXPECT_FALSE(menu().IsInLobby);
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
}

TEST_F(MobileMenu, OnlineSearchesThroughTheServiceAndBackCallsItOff) {
  Tap("Multiplayer");
  Tap("Online");
  ASSERT_TRUE(Shown("Lobby Screen"));
  EXPECT_TRUE(menu().IsInLobby);
  EXPECT_FALSE(Shown("Start")) << "an online match starts by its countdown";
  EXPECT_FALSE(discovery().running()) << "an online lobby leaves the local network alone";
  EXPECT_THAT(TextOf(menu().LobbyStatus), ::testing::HasSubstr("Looking for"));
  Tap("Back");
  EXPECT_FALSE(menu().IsInLobby);
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
  EXPECT_FALSE(static_cast<bool>(session().listeners.search)) << "nothing searches on after the lobby is left";
}

// Loading the controller scene replaces the menu, so after the second tap the checks go through
// the engine and the static instances, not through menu().
TEST_F(MobileMenu, TheControllerButtonTurnsThePhoneIntoAController) {
  Tap("Multiplayer");
  Tap("Controller");
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), kControllerAppScene);
  EXPECT_NE(RemoteJoystickClient::Instance, nullptr);
  EXPECT_EQ(MobileMainMenuEngine::Instance, nullptr);
}

TEST_F(MobileMenu, AHostAnnouncesItsLobbyAndReturnEndsAllOfIt) {
  // The drone is picked before hosting and differs from the Balanced default, so finding Heavy in
  // ThisPlayer shows that the choice was carried into the session.
  Tap("Next Drone");
  Tap("Multiplayer");
  // Capture begins only once the multiplayer screen is up. The counts at the end thus cover
  // hosting, the refused start and the return, but not the loading of the scene.
  testsupport::LogCapture log;
  Tap("Host Local Game");
  ASSERT_TRUE(Shown("Lobby Screen"));
  EXPECT_TRUE(menu().IsInLobby);
  EXPECT_TRUE(Shown("Start")) << "a local-network host starts the match by hand";
  EXPECT_TRUE(BrantelNetworkManager::IsServer);
  EXPECT_NE(session().hostId, engine::net::kNoHost);
  EXPECT_FALSE(BrantelNetworkManager::Listening) << "no countdown starts a local-network game";
  EXPECT_EQ(BrantelNetworkManager::ThisPlayer.drone, Drone::Heavy) << "the host flies the drone it picked";
  EXPECT_TRUE(discovery().running());
  EXPECT_TRUE(discovery().isServer());
  EXPECT_EQ(discovery().broadcastData(), "Margarethe");
  EXPECT_FALSE(menu().StartButton->interactable) << "alone, there is nobody to start with";

  // The button is tapped although it is not interactable, and the extra half second gives a match
  // that did start the time to appear.
  Tap("Start Button");
  Wait(0.5f);
  EXPECT_EQ(GameEngine::Instance, nullptr) << "a host alone does not start";

  Tap("Back");
  EXPECT_TRUE(Shown("Multiplayer Screen"));
  EXPECT_FALSE(menu().IsInLobby);
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
  EXPECT_FALSE(discovery().running());
  EXPECT_EQ(discovery().hostId(), engine::net::kNoHost);
  EXPECT_EQ(log.Count(LogLevel::Warning, {}), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, {}), 0);
}

TEST_F(MobileMenu, AGuestListensForAGameAndBackStopsListening) {
  Tap("Multiplayer");
  testsupport::LogCapture log;
  Tap("Join Local Game");
  ASSERT_TRUE(Shown("Lobby Screen"));
  EXPECT_FALSE(Shown("Start")) << "only a local-network host has a start control";
  EXPECT_TRUE(discovery().running());
  EXPECT_TRUE(discovery().isClient());
  EXPECT_THAT(TextOf(menu().LobbyStatus), ::testing::HasSubstr("Looking for a game"));
  Tap("Back");
  EXPECT_FALSE(discovery().running());
  EXPECT_EQ(log.Count(LogLevel::Warning, {}), 0) << "stopping what runs says nothing";
}

// The guests are transport peers of the test's own that log in as the game's clients do.
class MobileMenuWithGuests : public MobileMenu {
 protected:
  void HostWith(std::vector<std::unique_ptr<testsupport::WirePeer>>& guests, const std::vector<std::string>& names) {
    Tap("Multiplayer");
    Tap("Host Local Game");
    for (size_t i = 0; i < names.size(); ++i) {
      guests.push_back(std::make_unique<testsupport::WirePeer>("127.0.0." + std::to_string(i + 2)));
      guests.back()->Dial(TestPort());
    }
    // The host counts as a participant, so two guests mean waiting for three. The wait is capped
    // at 100 rounds of 0.02 seconds, two seconds of game time, so a failed connection cannot hang
    // the test.
    for (int i = 0; i < 100 && session().ParticipantCount() < static_cast<int>(names.size()) + 1; ++i) Pump(guests);
    for (size_t i = 0; i < names.size(); ++i) {
      LogInMsg login = LogInMsg::Instance();
      login.playerName = names[i];
      guests[i]->Send(login);
    }
    for (int i = 0; i < 20; ++i) Pump(guests);
  }
  // Both ends must move in turn: the game runs its frames, then the guests read what reached them.
  // Waiting without polling would leave the guests' received messages unread.
  void Pump(std::vector<std::unique_ptr<testsupport::WirePeer>>& guests) {
    Wait(0.02f);
    for (auto& guest : guests) guest->Poll();
  }
};

// Bob never sends a choice, so his row shows the Balanced default, while Eve's shows the Fast she
// sent. A free row has an empty name and a fully transparent picture.
TEST_F(MobileMenuWithGuests, TheLobbyListsTheOtherPlayersWithTheirDrones) {
  std::vector<std::unique_ptr<testsupport::WirePeer>> guests;
  HostWith(guests, {"Bob", "Eve"});
  guests[1]->Send(SelectedDroneMsg::Create(Drone::Fast));
  for (int i = 0; i < 10; ++i) Pump(guests);

  EXPECT_EQ(TextOf(menu().OnlineUsernames[0]), "Bob");
  EXPECT_EQ(menu().OnlinePlayersDrones[0]->sprite, menu().BalancedDrone);
  EXPECT_EQ(TextOf(menu().OnlineUsernames[1]), "Eve");
  EXPECT_EQ(menu().OnlinePlayersDrones[1]->sprite, menu().FastDrone);
  EXPECT_EQ(menu().OnlinePlayersDrones[1]->color.a, 1.0f);
  EXPECT_EQ(TextOf(menu().OnlineUsernames[2]), "") << "the host is not listed among the others";
  EXPECT_EQ(menu().OnlinePlayersDrones[2]->color.a, 0.0f);
  EXPECT_TRUE(menu().StartButton->interactable);

  // Bob held row 0 and Eve row 1. Once he is gone, Eve must move up and her old row must go blank,
  // rather than leave a gap at the top.
  guests[0]->Hangup();
  for (int i = 0; i < 20; ++i) Pump(guests);
  EXPECT_EQ(TextOf(menu().OnlineUsernames[0]), "Eve") << "a guest that leaves leaves the list";
  EXPECT_EQ(TextOf(menu().OnlineUsernames[1]), "");
}

TEST_F(MobileMenuWithGuests, ADroneChangeInTheLobbyGoesToEveryGuest) {
  std::vector<std::unique_ptr<testsupport::WirePeer>> guests;
  HostWith(guests, {"Bob"});
  // Drops what Bob received while joining, so the count below holds only messages caused by the
  // tap.
  guests[0]->Forget();
  Tap("Next Drone");
  for (int i = 0; i < 10; ++i) Pump(guests);
  const auto sent = guests[0]->All<SelectedDroneMsg>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->drone, Drone::Heavy);
  // The front entry is the host's own record. It has to change along with the message, or host and
  // guests would disagree about the host's drone.
  EXPECT_EQ(session().serverPlayers.front().drone, Drone::Heavy);
}

TEST_F(MobileMenuWithGuests, TheHostStartsOnARandomMapWhateverTheCarouselShows) {
  std::vector<std::unique_ptr<testsupport::WirePeer>> guests;
  Tap("Previous Map");  // City in the carousel
  HostWith(guests, {"Bob"});
  // A seed whose draw is not the carousel's map, drawn as the host will draw it.
  uint64_t seed = 1;
  // Tries seeds until the first draw is something other than City. Otherwise a host that wrongly
  // used the carousel's map could pass by chance.
  for (;; ++seed) {
    engine::Random::Shared().Seed(seed);
    if (Extensions::Random(menu().maps).SceneName != "City") break;
  }
  // The trial draw has moved the shared generator on, so it is seeded again to make the host's
  // draw repeat the one just tested. No frame runs between this and the start, so nothing in a
  // frame can draw first.
  engine::Random::Shared().Seed(seed);
  menu().WiFiHostStart();
  for (int i = 0; i < 60 && !GameEngine::Instance; ++i) Pump(guests);

  const auto load = guests[0]->All<LoadMapMsg>();
  ASSERT_EQ(load.size(), 1u);
  EXPECT_NE(load[0]->SceneName, "City");
  ASSERT_NE(GameEngine::Instance, nullptr);
  // Guest and host must end up on the same map, so the scene is compared with the name in the
  // message rather than with a fixed one.
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), load[0]->SceneName);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Network);
}

}  // namespace
}  // namespace game
