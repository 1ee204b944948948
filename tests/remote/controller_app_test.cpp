// The controller app on the real scene, touched as fingers would, against a host on loopback
// (a WirePeer): the host list, joining, the log-in, the controls and what they send, and how
// the phone starts over or reconnects.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/content/asset_library.h"
#include "platform/core/scene.h"
#include "platform/input/input_state.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_discovery.h"
#include "remote/remote_joystick_server.h"
#include "remote/remote_joystick_server_item.h"
#include "support/game_fixture.h"
#include "support/wire_peer.h"

namespace game {
namespace {

using testsupport::WirePeer;

// Plays both ends of the link: `game` runs the phone and `host` answers as the game would. Tests
// usually go through JoinFromTheList and LetIn, then touch the controls and read what the host
// received.
class ControllerApp : public ::testing::Test {
 protected:
  ControllerApp() {
    // Comes before the scene is loaded, so the app finds the test host's port when it connects.
    RemoteJoystickServer::Port = host.port();
    if (!game.engine().scenes().LoadSceneNow(kControllerAppScene)) throw std::runtime_error("no controller app");
    game.Frames(2);
  }

  // Read anew on each call, because going back to the host list replaces the app; a reference kept
  // from before that would be stale.
  RemoteJoystickClient& app() { return *RemoteJoystickClient::Instance; }
  RemoteJoystickServer& link() { return *RemoteJoystickServer::Instance; }

  // The discovery heard the host (here on loopback), and the finger picks its entry.
  void JoinFromTheList() {
    // Calls the discovery's handler directly, so no broadcast has to cross the network.
    app().Discovery->OnReceivedBroadcast("127.0.0.1", "Hal");
    game.Frames(1);
    Tap("Host Entry");
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(Until([&] { return !host.All<RemoteJoystickLogIn>().empty(); }));
  }
  // The host lets the phone in as controller `index`.
  void LetIn(int32_t index) {
    host.Send(JoystickLogInResponseMsg::Create(index, true));
    ASSERT_TRUE(Until([&] { return app().index == index; }));
    Seconds(0.4f);  // the screen's fade
  }

  // Runs the phone's frames, the host polled after each, until `done` holds.
  bool Until(const std::function<bool()>& done) {
    return testsupport::PumpUntil([this] { game.Frames(1); }, {&host}, done);
  }
  // `seconds` of the phone's game time at `fps`, the host polled after every frame.
  void Seconds(float seconds, float fps = 60.0f) {
    // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
    // does not lose one. 0.2 s at 7 frames a second is 1.4 and runs 1 frame.
    const int frames = static_cast<int>(seconds * fps + 0.5f);
    for (int i = 0; i < frames; ++i) {
      game.Frames(1, 1.0f / fps);
      host.Poll();
    }
    // Polls the host for another 60 ms of real time, with a condition that never holds, so that
    // messages still on their way arrive. The phone runs no frames meanwhile and so sends nothing
    // new.
    testsupport::PumpUntil([] {}, {&host}, [] { return false; }, std::chrono::milliseconds(60));
  }
  // What the host has received since its last Forget, the earliest first.
  std::vector<const RemoteJoystickDataMsg*> Sent() const { return host.All<RemoteJoystickDataMsg>(); }

  engine::GameObject& Find(const std::string& name) { return game.FindShown(name); }
  engine::Rect ScreenRect(const std::string& name) { return game.ScreenRect(name); }
  engine::Vector2 Middle(const std::string& name) { return game.ScreenMiddle(name); }
  // Fingers going down (id, position), held for a frame or more by Hold.
  void Touch(std::vector<std::pair<int, engine::Vector2>> fingers, engine::TouchPhase phase) {
    std::vector<engine::TouchPoint> touches;
    for (const auto& [id, at] : fingers) touches.push_back({id, at, phase});
    // The touches stay as set until the next call, which is how a finger is held down through
    // Seconds. Callers have to clear them after the Ended phase.
    game.devices->SetTouches(touches);
    game.Frames(1);
  }
  // Takes three frames: finger down, finger up, and one with no touches, so that the app sees each
  // phase by itself.
  void Tap(const std::string& name) {
    Touch({{1, Middle(name)}}, engine::TouchPhase::Began);
    Touch({{1, Middle(name)}}, engine::TouchPhase::Ended);
    game.devices->SetTouches({});
    game.Frames(1);
  }

  testsupport::GameFixture game;
  WirePeer host;
};

TEST_F(ControllerApp, AHostIsListedOncePerAddressUnderItsName) {
  RemoteJoystickDiscovery& discovery = *app().Discovery;
  // The address decides what counts as the same host: three calls from one address make one entry,
  // while the same name at another address makes a second.
  for (int i = 0; i < 3; ++i) discovery.OnReceivedBroadcast("10.0.0.7", "Hal");
  discovery.OnReceivedBroadcast("10.0.0.8", "Hal");
  // The string is split because a hex escape takes in every hex digit after it: "\x01b" would be
  // the single character 0x1B.
  discovery.OnReceivedBroadcast("10.0.0.9", std::string("Bo\x01") + "b");
  game.Frames(1);
  ASSERT_EQ(RemoteJoystickServerItem::items.size(), 3u);
  EXPECT_EQ(RemoteJoystickServerItem::items[0]->IP, "10.0.0.7");
  EXPECT_EQ(RemoteJoystickServerItem::items[1]->IP, "10.0.0.8");
  EXPECT_EQ(RemoteJoystickServerItem::items[1]->ServerName->text, "Hal");
  EXPECT_EQ(RemoteJoystickServerItem::items[2]->ServerName->text, "Bob") << "a name from the network is cleaned";
  EXPECT_FALSE(app().EmptyListNote->activeSelf());
  EXPECT_EQ(Find("Host Entry").transform().parent(), &app().List->transform());
}

TEST_F(ControllerApp, ThePhoneLogsInWhenTheLinkIsUpAndSendsNothingBeforeTheHostLetsItIn) {
  JoinFromTheList();
  ASSERT_EQ(host.All<RemoteJoystickLogIn>().size(), 1u);
  // The phone has no index until the host gives it one, and -1 says so.
  EXPECT_EQ(host.All<RemoteJoystickLogIn>().front()->index, -1);
  EXPECT_EQ(app().Status->text, "Joining Hal…");
  app().ShootPrimaryButton();
  Seconds(0.5f);
  EXPECT_TRUE(Sent().empty());

  LetIn(2);
  EXPECT_EQ(app().anim->currentState(), "Controls");
  EXPECT_EQ(app().ControllerLabel->text, "Controller 2");
  Seconds(0.5f);
  const auto sent = Sent();
  // Ten messages a second make about five in this half second; two are enough to see that the
  // early press is sent once and not repeated.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0]->index, 2);
  EXPECT_TRUE(sent[0]->ShootPrimary) << "the press made before goes with the first message";
  EXPECT_FALSE(sent[1]->ShootPrimary);
  const auto channels = host.ChannelsOf<RemoteJoystickDataMsg>();
  // Control messages are all sent unreliably; each carries the current state, so the next one
  // makes up for a lost one.
  EXPECT_TRUE(std::ranges::all_of(channels, [](auto c) { return c == WirePeer::kUnreliable; }));
}

TEST_F(ControllerApp, APressSendsOneShotUntilTheButtonIsLetGo) {
  JoinFromTheList();
  LetIn(1);
  const auto shots = [this] {
    const auto sent = Sent();
    return std::ranges::count_if(sent, [](const RemoteJoystickDataMsg* msg) { return msg->ShootPrimary; });
  };
  app().ShootPrimaryButton();
  Seconds(0.3f);
  app().ShootPrimaryButton();
  Seconds(0.3f);
  EXPECT_EQ(shots(), 1) << "a second press before re-arming does nothing";
  // Re-arms the button by hand, as these presses were made without a finger that could be lifted.
  app().Recover();

  // A finger on FIRE: held for half a second, one shot; lifted (which re-arms) and pressed
  // again, another.
  for (int press = 0; press < 2; ++press) {
    Touch({{3, Middle("Primary Fire")}}, engine::TouchPhase::Began);
    Seconds(0.5f);
    Touch({{3, Middle("Primary Fire")}}, engine::TouchPhase::Ended);
    game.devices->SetTouches({});
    Seconds(0.2f);
  }
  // One shot from the two direct presses and one from each of the two touches.
  EXPECT_EQ(shots(), 3);
}

TEST_F(ControllerApp, TheLiftButtonsSendTheirLift) {
  JoinFromTheList();
  LetIn(1);
  struct Case {
    std::vector<const char*> held;
    float lift;
  };
  // Each button shifts the resting lift of 1 by its own amount, up by +0.5 and down by -0.618, so
  // both together give 1 + 0.5 - 0.618 = 0.882.
  const std::vector<Case> cases = {
      {{}, 1.0f}, {{"Lift Up"}, 1.5f}, {{"Lift Down"}, 0.382f}, {{"Lift Up", "Lift Down"}, 0.882f}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, engine::Vector2>> fingers;
    // Finger ids count from 1, one for each button held.
    for (const char* button : c.held) fingers.push_back({static_cast<int>(fingers.size()) + 1, Middle(button)});
    Touch(fingers, engine::TouchPhase::Began);
    // Drops what was sent before the buttons were down, so the last message must show the held
    // state.
    host.Forget();
    Seconds(0.3f);
    ASSERT_FALSE(Sent().empty());
    EXPECT_FLOAT_EQ(Sent().back()->Lift, c.lift) << c.held.size() << " held";
    Touch(fingers, engine::TouchPhase::Ended);
    game.devices->SetTouches({});
    game.Frames(1);
  }
}

TEST_F(ControllerApp, TheStickPushedToItsEdgeSendsAFullMovement) {
  JoinFromTheList();
  LetIn(1);
  const engine::Rect stick = ScreenRect("Stick");
  const engine::Vector2 centre{stick.x + stick.width * 0.5f, stick.y + stick.height * 0.5f};
  struct Case {
    engine::Vector2 finger;
    engine::Vector3 sent;
  };
  // Screen y grows upwards here, so 0.99 of the height is the top edge, and pushing up is sent as
  // negative z. The 0.99 and 0.01 keep the finger just inside the stick's rectangle, yet the full
  // value of 1 is expected.
  const std::vector<Case> cases = {
      {{centre.x, stick.y + stick.height * 0.99f}, {0.0f, 0.0f, -1.0f}},  // up
      {{stick.x + stick.width * 0.99f, centre.y}, {1.0f, 0.0f, 0.0f}},    // right
      {{centre.x, stick.y + stick.height * 0.01f}, {0.0f, 0.0f, 1.0f}},   // down
      {centre, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    // The finger lands in the middle and is then dragged, since the stick is moved by a drag and
    // not by where the touch begins.
    Touch({{5, centre}}, engine::TouchPhase::Began);
    Touch({{5, c.finger}}, engine::TouchPhase::Moved);
    host.Forget();
    Seconds(0.3f);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back()->Input(), c.sent);
    Touch({{5, c.finger}}, engine::TouchPhase::Ended);
    game.devices->SetTouches({});
    game.Frames(1);
  }
}

TEST_F(ControllerApp, ItSendsTenMessagesASecondAtAnyFrameRate) {
  JoinFromTheList();
  LetIn(1);
  for (const float fps : {30.0f, 60.0f, 144.0f, 7.0f}) {
    // Lets the sending settle at the new frame rate before counting starts.
    Seconds(0.2f, fps);
    host.Forget();
    Seconds(3.0f, fps);
    // At most one message goes out in a frame, so 7 frames a second give 3 * 7 = 21 messages; the
    // other rates reach the full 30. The tolerance of one covers where in the interval the count
    // begins.
    const float expected = std::min(30.0f, 3.0f * fps);
    EXPECT_NEAR(static_cast<float>(Sent().size()), expected, 1.0f) << fps << " frames a second";
  }
}

TEST_F(ControllerApp, ARefusalShutsTheLinkAndShowsTheHostListAgain) {
  JoinFromTheList();
  RemoteJoystickClient* before = &app();
  host.Send(JoystickLogInResponseMsg::Create(-1, false));
  // Waits for a different app object. The instance can be null while the scene is being replaced,
  // so that is checked first.
  ASSERT_TRUE(Until([&] { return RemoteJoystickClient::Instance && RemoteJoystickClient::Instance != before; }));
  game.Frames(2);
  EXPECT_EQ(link().hostId, engine::net::kNoHost);
  EXPECT_EQ(app().index, -1);
  EXPECT_TRUE(RemoteJoystickServerItem::items.empty()) << "the list starts empty";
  EXPECT_EQ(app().anim->currentState(), "Hosts");
  EXPECT_TRUE(app().Discovery->running()) << "and the phone listens for hosts again";
}

TEST_F(ControllerApp, ALinkLostBeforeTheLogInShowsTheHostListAgain) {
  JoinFromTheList();
  RemoteJoystickClient* before = &app();
  // Nobody has been let in yet, so a lost link ends as a refusal does, with a new app and no
  // index.
  host.Hangup();
  ASSERT_TRUE(Until([&] { return RemoteJoystickClient::Instance && RemoteJoystickClient::Instance != before; }));
  game.Frames(2);
  EXPECT_EQ(link().hostId, engine::net::kNoHost);
  EXPECT_EQ(app().index, -1);
}

TEST_F(ControllerApp, ALinkLostAfterTheLogInIsDialledAgainWithTheIndexKept) {
  JoinFromTheList();
  LetIn(3);
  // Hides the helper of the same name on purpose of comparison: the pointer must be the same after
  // the link is back, unlike in the two tests above.
  RemoteJoystickClient* app = RemoteJoystickClient::Instance;
  host.Hangup();
  // The first log-in came from joining, the second from dialling again. It carries index 3 instead
  // of -1, so the host can tell which controller is returning.
  ASSERT_TRUE(Until([&] { return host.All<RemoteJoystickLogIn>().size() == 2; }));
  EXPECT_EQ(host.All<RemoteJoystickLogIn>().back()->index, 3);
  EXPECT_EQ(RemoteJoystickClient::Instance, app) << "the controls stay on screen";
  EXPECT_EQ(app->anim->currentState(), "Controls");
  host.Forget();
  // The host has to accept the second log-in too; the messages checked below are those sent after
  // Forget.
  host.Send(JoystickLogInResponseMsg::Create(3, true));
  Seconds(0.5f);
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back()->index, 3);
}

TEST_F(ControllerApp, DisconnectLeavesForTheFirstSceneWithTheLinkShut) {
  JoinFromTheList();
  LetIn(1);
  RemoteJoystickServer::Port = engine::net::kAnyPort;  // for the console menu it opens
  Tap("Disconnect");
  game.Frames(2);
  EXPECT_EQ(RemoteJoystickClient::Instance, nullptr);
  EXPECT_TRUE(link().RemoteJoysticks.empty());
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), game.engine().assets().sceneList().front().name);
  // The host learns of the hang-up over the real connection, so it is polled until the news
  // arrives.
  ASSERT_TRUE(Until([&] { return host.disconnects() > 0; }));
}

}  // namespace
}  // namespace game
