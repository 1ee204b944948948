// The desktop's side of the controller link on loopback: phones log in, are seated in the
// console menu's player selection, steer their input slots and work the menus. The phones are
// WirePeers.
#include <gtest/gtest.h>

#include "platform/input/key_code.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/controller_link.h"
#include "support/log_capture.h"

namespace game {
namespace {

using engine::LogLevel;
using testsupport::LogCapture;
using testsupport::PhoneInput;
using testsupport::WirePeer;

// Drives the console menu over loopback sockets: a WirePeer logs in through the host fixture, the
// fixture runs engine frames, and the tests read the effect from static state (the InputManager
// slots, the GameEngine owners) and from the menu. Slot and AtRest read those input slots. A
// phone's number picks its address, 127.0.0.n, while its controller index follows the order of
// login, so the first phone, Phone(2), gets index 1. A record takes effect once frames have run,
// so the checks come after a Send, Run, Frames or Until of the host.
const RemoteJoystickDataMsg* Slot(int index) {
  const std::optional<RemoteJoystickDataMsg>* slots[] = {&InputManager::Remote1, &InputManager::Remote2,
                                                         &InputManager::Remote3, &InputManager::Remote4};
  // Indices start at 1, so index 2 reads slots[1], and the caller must stay within 1 to 4. Null
  // means the slot is empty. The pointer leads into the static optional itself, so it is good for
  // as long as that slot stays filled.
  return slots[index - 1]->has_value() ? &slots[index - 1]->value() : nullptr;
}

// A slot at rest: the drone of that controller hovers.
bool AtRest(int index) {
  // An empty slot does not count as at rest. A dropped phone must therefore leave a record behind,
  // with a zero stick, lift 1 and both triggers off.
  const RemoteJoystickDataMsg* slot = Slot(index);
  return slot && slot->Input() == engine::Vector3::Zero() && slot->Lift == 1.0f && !slot->ShootPrimary &&
         !slot->ShootSecondary;
}

class ControllerHost : public ::testing::Test {
 protected:
  // Seating and refusal lines are logged at Info, so the threshold must let them through for the
  // log counts to work. The host member is already built when this body runs.
  ControllerHost() { engine::Log::SetMinimumLevel(LogLevel::Info); }
  testsupport::ControllerHost host;
};

TEST_F(ControllerHost, TheFirstTwoPhonesAreControllersOneAndTwoAndSitAsMobile1AndMobile2) {
  LogCapture log;
  WirePeer& first = host.Phone(2);
  WirePeer& second = host.Phone(3);
  // Login order decides the index, so these two calls must keep their order.
  const JoystickLogInResponseMsg one = host.LogIn(first);
  const JoystickLogInResponseMsg two = host.LogIn(second);
  EXPECT_TRUE(one.success);
  EXPECT_EQ(one.index, 1);
  EXPECT_TRUE(two.success);
  EXPECT_EQ(two.index, 2);
  EXPECT_EQ(host.link().RemoteJoysticks.size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Info, {"Seated phone controller 1 (Mobile1) from 127.0.0.2"}), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, {"Seated phone controller 2 (Mobile2) from 127.0.0.3"}), 1);

  // Both logged in on the title screen; each gets its own slot once the selection is shown.
  EXPECT_EQ(host.menu().CurrentPlayers, 0);
  // Showing the selection is what turns logged-in phones into players: the count is 0 just before
  // and 2 just after.
  host.ShowPlayerSelection();
  EXPECT_EQ(host.menu().CurrentPlayers, 2);
  EXPECT_EQ(GameEngine::P1Owner, Owner::Mobile1);
  EXPECT_EQ(GameEngine::P2Owner, Owner::Mobile2);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::TwoPlayers);
  EXPECT_FALSE(host.menu().LockScreen2->activeSelf());
  EXPECT_TRUE(host.menu().LockScreen3->activeSelf());
  // The array counts from 0, so entry 1 is the second player's slot.
  EXPECT_EQ(host.menu().SlotDeviceTexts[1]->text, "Phone 2");
}

TEST_F(ControllerHost, APhoneJoiningBesideALocalPlayerTakesTheNextSlot) {
  host.ShowPlayerSelection();
  // A local key press seats the keyboard as player 1 before any phone is there. The key is held
  // for one frame so that the menu sees it.
  host.devices->PressKey(engine::KeyCode::Space);
  host.Frames(1);
  host.devices->ReleaseKey(engine::KeyCode::Space);
  host.SeatedPhone(2);
  host.Run(0.1f);
  EXPECT_EQ(GameEngine::P1Owner, Owner::Keyboard);
  // Player number and controller index part ways here: the phone is controller 1, hence Mobile1,
  // yet it flies as player 2.
  EXPECT_EQ(GameEngine::P2Owner, Owner::Mobile1);
  EXPECT_EQ(host.menu().CurrentPlayers, 2);
}

TEST_F(ControllerHost, OnceFourPlayersAreInAFifthPhoneIsRefusedAndNotListed) {
  LogCapture log;
  host.ShowPlayerSelection();
  // Phones 2 to 5 become controllers 1 to 4 and fill the game. Phone 6 is then the fifth, and its
  // answer carries index -1.
  for (int n = 2; n <= 5; ++n) EXPECT_TRUE(host.LogIn(host.Phone(n)).success);
  host.Run(0.1f);
  ASSERT_EQ(GameEngine::Gamemode, Gamemode::FourPlayers);
  const JoystickLogInResponseMsg fifth = host.LogIn(host.Phone(6));
  EXPECT_FALSE(fifth.success);
  EXPECT_EQ(fifth.index, -1);
  EXPECT_EQ(host.link().RemoteJoysticks.size(), 4u);
  EXPECT_EQ(host.menu().CurrentPlayers, 4);
  EXPECT_EQ(GameEngine::P4Owner, Owner::Mobile4);
  EXPECT_EQ(log.Count(LogLevel::Info, {"Refused the phone from 127.0.0.6: four players are seated"}), 1);
}

TEST_F(ControllerHost, PhonesThatWouldMakeAFifthPlayerAreRefusedBeforeTheyAreSeated) {
  // Two pads sit already; two phones log in on the title screen, so nobody has seated them yet.
  host.ShowPlayerSelection();
  for (int pad : {1, 2}) {
    // One frame down and one frame up for each pad, so its press and its release are both seen
    // before the next pad is used.
    host.devices->PressButton(pad, 0);
    host.Frames(1);
    host.devices->ReleaseButton(pad, 0);
    host.Frames(1);
  }
  ASSERT_EQ(host.menu().CurrentPlayers, 2);
  // Leaves the selection again, with time for the menu to change screens, so that the phones below
  // log in while no selection is shown.
  host.menu().anim->SetTrigger("Return");
  host.Run(0.4f);
  EXPECT_TRUE(host.LogIn(host.Phone(2)).success);
  EXPECT_TRUE(host.LogIn(host.Phone(3)).success);
  // The link lists just two phones at this point, so its own list cannot justify the refusal. Pads
  // and waiting phones have to be added up: 2 + 2 are in, and this one would be the fifth.
  EXPECT_FALSE(host.LogIn(host.Phone(4)).success) << "two pads and two phones are four players";
}

TEST_F(ControllerHost, APhoneThatComesBackFromItsAddressGetsItsIndexAndItsSlot) {
  WirePeer& first = host.SeatedPhone(2);
  WirePeer& second = host.SeatedPhone(3);
  host.ShowPlayerSelection();
  host.Send(second, PhoneInput(2, {0.3f, 0.0f, -1.0f}, 1.5f, false, true));
  // Without this check the at-rest test after the hangup could pass on a slot that had never
  // moved.
  ASSERT_FALSE(AtRest(2));

  host.Hangup(second);
  EXPECT_TRUE(AtRest(2)) << "its drone hovers while the phone is away";
  EXPECT_EQ(host.link().RemoteJoysticks.size(), 2u) << "the host keeps the entry";

  // A fresh peer at the old address stands for the phone coming back, and it names its former
  // index 2 when it logs in.
  WirePeer& again = host.Phone(3);
  const JoystickLogInResponseMsg back = host.LogIn(again, 2);
  EXPECT_TRUE(back.success);
  EXPECT_EQ(back.index, 2);
  EXPECT_EQ(host.menu().CurrentPlayers, 2) << "no second seat for the same phone";
  // A second seat for the returning phone would have shown up as player 3.
  EXPECT_EQ(GameEngine::P3Owner, Owner::CPU);
  host.Send(again, PhoneInput(2, {-1.0f, 0.0f, 0.0f}));
  ASSERT_NE(Slot(2), nullptr);
  EXPECT_EQ(Slot(2)->iX, -1.0f);

  // Another phone naming index 1 is not phone 1: it logs in as a new phone.
  host.Hangup(first);
  const JoystickLogInResponseMsg stranger = host.LogIn(host.Phone(4), 1);
  EXPECT_TRUE(stranger.success);
  EXPECT_EQ(stranger.index, 3);
}

TEST_F(ControllerHost, ASeatWhoseLinkSeemsUpGoesOnlyToTheSocketThatHoldsIt) {
  WirePeer& phone = host.SeatedPhone(2);
  // Another program at the same address is another phone, whatever index it names.
  EXPECT_EQ(host.LogIn(host.Phone(2), 1).index, 2);
  // The phone itself dials again before the host has noticed its old link is gone.
  phone.Dial(host.port());
  // Read before any frame runs, so the wait below ends when the new connection has replaced this
  // one.
  const engine::net::ConnectionId old = phone.connection();
  ASSERT_TRUE(host.Until([&] { return phone.connection() != old; }));
  EXPECT_EQ(host.LogIn(phone, 1).index, 1);
  host.Send(phone, PhoneInput(1, {0.0f, 0.0f, 1.0f}));
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->iZ, 1.0f) << "the new link steers";
}

TEST_F(ControllerHost, DataChangesOnlyTheSlotOfTheIndexItsConnectionHolds) {
  LogCapture log;
  WirePeer& first = host.SeatedPhone(2);
  WirePeer& second = host.SeatedPhone(3);
  host.Send(second, PhoneInput(2, {0.0f, 0.0f, -1.0f}, 1.5f));
  ASSERT_NE(Slot(2), nullptr);

  // Every value differs from what phone 2 sent, so a record that leaked into slot 2 would change
  // its iZ or its lift.
  host.Send(first, PhoneInput(2, {1.0f, 0.0f, 0.0f}, 0.382f, false, true));
  EXPECT_EQ(Slot(2)->iZ, -1.0f) << "phone 1 cannot steer phone 2's drone";
  EXPECT_EQ(Slot(2)->Lift, 1.5f);
  EXPECT_EQ(log.Count(LogLevel::Warning, {"Ignored controller data for index 2 from phone controller 1 (Mobile1)"}), 1);

  for (const int32_t index : {0, -1, 5}) host.Send(first, PhoneInput(index, {1.0f, 0.0f, 0.0f}));
  // Phone 1 has sent no record under its own index yet, so its slot is still empty. Logging in
  // alone does not fill it.
  EXPECT_EQ(Slot(1), nullptr) << "an index outside 1 to 4 changes no slot";
  EXPECT_EQ(Slot(2)->iZ, -1.0f);

  // The same connection with its own index gets through, so the ignored records have not cost the
  // phone its link.
  host.Send(first, PhoneInput(1, {0.5f, 0.0f, 0.25f}, 0.882f, true, true));
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->Input(), engine::Vector3(0.5f, 0.0f, 0.25f));
  EXPECT_EQ(Slot(1)->Lift, 0.882f);

  // A connection that never logged in changes nothing.
  WirePeer& stray = host.Phone(4);
  // Index 3 is held by nobody, so what stops this record is the missing login and not a clash with
  // another phone.
  host.Send(stray, PhoneInput(3, {1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Slot(3), nullptr);
}

TEST_F(ControllerHost, APhoneThatDropsLeavesItsSlotAtRest) {
  LogCapture log;
  WirePeer& phone = host.SeatedPhone(2);
  host.Send(phone, PhoneInput(1, {0.7f, 0.0f, -1.0f}, 1.5f, true, true));
  ASSERT_FALSE(AtRest(1));
  host.Hangup(phone);
  EXPECT_TRUE(AtRest(1));
  // The record left at rest still carries the index of its controller.
  EXPECT_EQ(Slot(1)->index, 1);
  EXPECT_EQ(log.Count(LogLevel::Info, {"Lost the link of phone controller 1 (Mobile1)"}), 1);
}

TEST_F(ControllerHost, EachVisitOfTheMenuRefusesThePhonesOfTheLastAndStartsEmpty) {
  WirePeer& first = host.SeatedPhone(2);
  WirePeer& second = host.SeatedPhone(3);
  host.Send(first, PhoneInput(1, {1.0f, 0.0f, 0.0f}, 1.5f));
  const uint16_t port = host.port();

  ASSERT_TRUE(host.engine().scenes().LoadSceneNow("MainMenu"));
  // Each phone already holds the answer to its login, so a second answer is the refusal sent when
  // the menu loads again. The sizes are asserted below, which reports a wait that ran out.
  host.Until([&] {
    return first.All<JoystickLogInResponseMsg>().size() == 2 && second.All<JoystickLogInResponseMsg>().size() == 2;
  });
  for (WirePeer* phone : {&first, &second}) {
    ASSERT_EQ(phone->All<JoystickLogInResponseMsg>().size(), 2u);
    EXPECT_FALSE(phone->All<JoystickLogInResponseMsg>().back()->success);
    EXPECT_EQ(phone->All<JoystickLogInResponseMsg>().back()->index, -1);
  }
  EXPECT_TRUE(host.link().RemoteJoysticks.empty());
  // The slot last held a full stick and lift 1.5, so the new visit must have reset it.
  EXPECT_TRUE(AtRest(1));
  EXPECT_EQ(host.port(), port) << "the link stays open between visits";
  EXPECT_EQ(host.LogIn(host.Phone(4)).index, 1) << "the seats are free again";
}

TEST_F(ControllerHost, ALiftEndsThePlayerSelectionAndAHoverDoesNot) {
  WirePeer& phone = host.SeatedPhone(2);
  host.ShowPlayerSelection();
  // A lift of 1.01 is off the exact rest value of 1 but still counts as hovering, while 1.5 below
  // counts as a lift.
  host.Send(phone, PhoneInput(1, engine::Vector3::Zero(), 1.01f));
  EXPECT_EQ(host.menu().anim->targetState(), "Players");
  host.Send(phone, PhoneInput(1, engine::Vector3::Zero(), 1.5f));
  EXPECT_EQ(host.menu().anim->targetState(), "LevelSelector");
}

TEST_F(ControllerHost, APrimaryPressPressesTheSelectedButtonThenSelectsTheOneAbove) {
  WirePeer& phone = host.SeatedPhone(2);
  engine::EventSystem* events = engine::EventSystem::Current(host.engine());
  engine::Selectable* localGame = host.menu().LocalGameButton.get();
  ASSERT_EQ(events->currentSelectable(), localGame);
  // Sent without the fixture's own waiting, so the loop below can stop as soon as the selection
  // moves.
  phone.Send(PhoneInput(1, engine::Vector3::Zero(), 1.0f, true));
  ASSERT_TRUE(host.Until([&] { return events->currentSelectable() != localGame; }));
  // The order matters: had the selection moved up first, the press would have gone to the button
  // above and the menu would not be heading for the players.
  EXPECT_EQ(host.menu().anim->targetState(), "Players") << "Local game was pressed";
  EXPECT_EQ(events->currentSelectable(), localGame->selectOnUp.get());

  // A press from a phone that names another index still works the menu: it is a seated phone.
  host.Run(0.4f);
  engine::Selectable* options = host.menu().OptionsButton.get();
  // Puts the selection on a known button, so the second press starts from a fixed place.
  engine::EventSystem::Select(host.engine(), options);
  phone.Send(PhoneInput(7, engine::Vector3::Zero(), 1.0f, true));
  ASSERT_TRUE(host.Until([&] { return events->currentSelectable() != options; }));
  EXPECT_EQ(events->currentSelectable(), options->selectOnUp.get());
}

TEST_F(ControllerHost, RecordsForThePhoneSideAndBadBuffersChangeNothingHere) {
  LogCapture log;
  WirePeer& phone = host.SeatedPhone(2);
  // A login answer travels from host to phone. Coming the other way it is logged as a warning, and
  // the host must not act on it as a phone would.
  host.Send(phone, JoystickLogInResponseMsg::Create(-1, false));
  EXPECT_EQ(log.Count(LogLevel::Warning, {"Unexpected Message"}), 1);
  EXPECT_NE(host.link().hostId, engine::net::kNoHost) << "a refusal sent to the host does not shut it";
  RemoteJoystickLogIn wrongType;
  // The record has the shape of a login but the type of controller data, so the reader meets a
  // body that does not fit its type.
  wrongType.type = MsgType::RemoteJoystickData;
  host.Send(phone, wrongType);
  EXPECT_EQ(log.Count(LogLevel::Error, {"Bad controller message", "cannot carry type 13"}), 1);
  host.Send(phone, PhoneInput(1, {0.0f, 0.0f, -1.0f}));
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->iZ, -1.0f) << "the link reads on after a bad record";
}

}  // namespace
}  // namespace game
