// The console menu's online lobby: who is in with which drone, this player's own drone and
// what changing it tells the others, and Back.
#include <gtest/gtest.h>

#include "frontend/main_menu_engine.h"
#include "frontend/saved_data.h"
#include "net/online_matchmaking.h"
#include "platform/input/key_code.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "support/network_match.h"

namespace game {
namespace {

using engine::KeyCode;
using testsupport::WirePeer;

class OnlineLobby : public ::testing::Test {
 protected:
  OnlineLobby() {
    // Nobody answers there: the search waits, and the lobby is filled by hand below.
    SavedData::SetMatchmakerUrl("http://127.0.0.1:9");
    SavedData::SetPlayerName("Hal");
    EXPECT_TRUE(game.engine().scenes().LoadSceneNow("MainMenu"));
    game.Seconds(0.5f);
  }
  MainMenuEngine& menu() { return *MainMenuEngine::Instance; }
  BrantelNetworkManager& session() { return game.session(); }
  void Tap(KeyCode key) { game.TapKey(key); }
  // The search has made this machine a host (here by hand), and Ann's machine has logged in.
  void HostWithAnn() {
    OnlineMatchmaking::Instance->Leave();
    session().SetupHost(true);
    peer.Dial(session().transport()->BoundPort(session().hostId).value_or(0));
    ASSERT_TRUE(game.Until({&peer}, [&] { return peer.connected() && session().serverPlayers.size() == 2; }));
    LogInMsg login;
    login.playerName = "Ann";
    peer.Send(login);
    ASSERT_TRUE(game.Until({&peer}, [&] { return !peer.All<LogInResponseMsg>().empty(); }));
    peer.Send(SelectedDroneMsg::Create(Drone::Fast));
    ASSERT_TRUE(game.Until({&peer}, [&] { return session().serverPlayers.back().drone == Drone::Fast; }));
  }

  testsupport::NetworkMatch game;
  WirePeer peer;
};

TEST_F(OnlineLobby, ShowsTheOthersAndTellsThemThisPlayersDrone) {
  menu().GoOnline();
  game.Seconds(0.5f);
  ASSERT_TRUE(menu().IsInLobby);
  ASSERT_TRUE(menu().NetworkDrone && menu().NetworkName && menu().OnlineStatus);
  EXPECT_TRUE(menu().NetworkDrone->gameObject().activeInHierarchy()) << "the lobby screen is shown";
  EXPECT_EQ(menu().NetworkName->text, "Hal");
  HostWithAnn();
  game.Frames(2);
  ASSERT_GE(menu().OnlineUsernames.size(), 7u);
  EXPECT_EQ(menu().OnlineUsernames[0]->text, "Ann");
  EXPECT_EQ(menu().OnlinePlayersDrones[0]->sprite.name(), menu().FastDrone.name());
  EXPECT_EQ(menu().OnlinePlayersDrones[0]->color.a, 1.0f);
  EXPECT_EQ(menu().OnlineUsernames[1]->text, "") << "this player is not among the others";
  EXPECT_EQ(menu().OnlinePlayersDrones[1]->color.a, 0.0f);
  EXPECT_NE(menu().OnlinePlayerCount->text.find("2"), std::string::npos) << menu().OnlinePlayerCount->text;
  EXPECT_NE(menu().OnlineStatus->text.find("starts in"), std::string::npos) << menu().OnlineStatus->text;

  const size_t heardBefore = peer.All<SelectedDroneMsg>().size();
  Tap(KeyCode::RightArrow);
  ASSERT_TRUE(game.Until({&peer}, [&] { return peer.All<SelectedDroneMsg>().size() > heardBefore; }));
  EXPECT_EQ(peer.All<SelectedDroneMsg>().back()->drone, Drone::Heavy);
  EXPECT_EQ(BrantelNetworkManager::ThisPlayer.drone, Drone::Heavy);
  EXPECT_EQ(session().serverPlayers.front().drone, Drone::Heavy) << "the host's own record, as the match reads it";
  EXPECT_EQ(menu().NetworkDrone->sprite.name(), menu().HeavyDrone.name());
  // Without a change nothing more is sent.
  game.Run({&peer}, 0.5f);
  EXPECT_EQ(peer.All<SelectedDroneMsg>().size(), heardBefore + 1);
}

TEST_F(OnlineLobby, BackCallsTheSearchOffAndShutsTheSessionDown) {
  // While the search waits for the service.
  menu().GoOnline();
  ASSERT_TRUE(game.Until({}, [] { return OnlineMatchmaking::Instance->LookingForService(); }));
  const int sent = OnlineMatchmaking::Instance->requestsSent();
  Tap(KeyCode::Escape);
  EXPECT_FALSE(menu().IsInLobby);
  game.Seconds(40.0f);
  EXPECT_EQ(OnlineMatchmaking::Instance->requestsSent(), sent) << "the search does not come back by itself";
  EXPECT_EQ(session().hostId, engine::net::kNoHost);

  // And once the lobby has a player in it.
  menu().GoOnline();
  game.Seconds(0.5f);
  ASSERT_TRUE(menu().IsInLobby);
  HostWithAnn();
  Tap(KeyCode::Escape);
  EXPECT_FALSE(menu().IsInLobby);
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
  EXPECT_TRUE(session().serverPlayers.empty());
  EXPECT_TRUE(game.Until({&peer}, [&] { return peer.disconnects() > 0; }));
}

}  // namespace
}  // namespace game
