/*
 * Pins down the message records that the game sends: their initial values, the pairing of message
 * types with record classes, and the builders that fill them. Records are made either directly,
 * through a class's Create, or by name through MakeRecord, which lets some tests loop over every
 * name in RecordClassNames. DescribeFields turns a record into one "name=value" string per field,
 * and the comparisons of whole records rest on that text. Two classes, EmptyMsg and
 * EmtpyWithIdMsg, can be given different types, so ClassFitsType is needed to tell whether a
 * record's type belongs to its class.
 */
#include "net/wire/messages.h"

#include <gtest/gtest.h>

#include <set>

#include "net/record_fields.h"

namespace game {
namespace {

// These values are what a receiver sees for a field nobody set, so several are deliberately not
// zero: 100 hp, 3 lives, a Lift of 1 and a joystick index of -1.
TEST(Messages, FreshRecordsHoldTheirInitialValues) {
  const DroneSyncMsg sync;
  EXPECT_EQ(sync.type, MsgType::DroneSync);
  EXPECT_TRUE(sync.Active);
  EXPECT_EQ(sync.hp, 100);
  EXPECT_EQ(sync.Lives, 3);
  EXPECT_EQ(sync.Lift, 1);
  EXPECT_EQ(sync.ID, "");
  EXPECT_EQ(sync.weapon, Weapon::None);
  EXPECT_EQ(sync.qW, 0) << "the rotation starts all zero, not as the identity";

  EXPECT_EQ(EmtpyWithIdMsg().type, MsgType::None);
  EXPECT_EQ(EmptyMsg().type, MsgType::None);
  EXPECT_EQ(RemoteJoystickLogIn().index, -1);
  EXPECT_TRUE(JoystickLogInResponseMsg().success);
  EXPECT_EQ(RemoteJoystickDataMsg().Lift, 1);
  EXPECT_EQ(GamestateMsg().Timer, 0);
  EXPECT_FALSE(GamestateMsg().HasEnded);
  EXPECT_EQ(SelectedDroneMsg().drone, Drone::Balanced);
}

// Names are gathered in a set, so a name listed twice would bring the count below 14. A new record
// class means changing that number.
TEST(Messages, EveryClassIsMadeByNameWithTheTypeItCarries) {
  std::set<std::string_view> names;
  for (const std::string_view name : RecordClassNames()) {
    const std::unique_ptr<NetMessage> msg = MakeRecord(name);
    ASSERT_NE(msg, nullptr) << name;
    EXPECT_EQ(msg->ClassName(), name);
    names.insert(name);
    // Only the classes that carry several types start without one.
    if (name != EmtpyWithIdMsg::kClassName) {
      // EmptyMsg starts with type None as well and still passes, because None is the type paired
      // with it.
      EXPECT_TRUE(ClassFitsType(*msg)) << name;
    }
  }
  EXPECT_EQ(names.size(), 14u);
  // Only complete records can be made by name. The base class and the name of a type that is no
  // record both give null.
  EXPECT_EQ(MakeRecord("NetMessage"), nullptr);
  EXPECT_EQ(MakeRecord("Drone"), nullptr);
}

TEST(Messages, TypesPairWithTheirClasses) {
  EXPECT_EQ(RecordClassFor(MsgType::None), "EmptyMsg");
  EXPECT_EQ(RecordClassFor(MsgType::TeslaCoil), "EmtpyWithIdMsg");
  EXPECT_EQ(RecordClassFor(MsgType::Flyswatter), "EmtpyWithIdMsg");
  EXPECT_EQ(RecordClassFor(MsgType::RetryLogin), "EmtpyWithIdMsg");
  EXPECT_EQ(RecordClassFor(MsgType::JoystickLogIn), "RemoteJoystickLogIn");
  // Numbers outside the known types give an empty name, so a type read from elsewhere can be
  // looked up without a range check first.
  EXPECT_EQ(RecordClassFor(static_cast<MsgType>(16)), "");
  EXPECT_EQ(RecordClassFor(static_cast<MsgType>(-1)), "");
  EXPECT_TRUE(ClassFitsType(EmtpyWithIdMsg::Create("a", MsgType::RetryLogin)));
  // Create accepts a type that does not belong to the class; the mismatch shows only when
  // ClassFitsType is asked.
  EXPECT_FALSE(ClassFitsType(EmtpyWithIdMsg::Create("a", MsgType::LoadMap)));
  EXPECT_FALSE(ClassFitsType(EmptyMsg::Create(MsgType::LoadMap)));
}

TEST(Messages, BuildersCopyTheirArguments) {
  const EmtpyWithIdMsg tesla = EmtpyWithIdMsg::Create("Ann17", MsgType::TeslaCoil);
  EXPECT_EQ(tesla.ID, "Ann17");
  EXPECT_EQ(tesla.type, MsgType::TeslaCoil);
  EXPECT_EQ(EmptyMsg::Create(MsgType::LoadMap).type, MsgType::LoadMap);
  EXPECT_EQ(SelectedDroneMsg::Create(Drone::Fast).drone, Drone::Fast);
  EXPECT_EQ(LoadMapMsg::Create("Warehouse").SceneName, "Warehouse");

  const LogInResponseMsg response = LogInResponseMsg::Create("Bo5", "Host", "Host9");
  // The order of the strings is part of what is checked: the class's own fields first and the type
  // last, as its number. Text is put in quotes.
  EXPECT_EQ(DescribeFields(response),
            (std::vector<std::string>{"ID=\"Bo5\"", "ServerPlayerName=\"Host\"", "ServerID=\"Host9\"", "type=4"}));

  const SpawnFromPoolMsg shot =
      SpawnFromPoolMsg::Create("Rocket", {1, 2, 3}, engine::Quaternion(0.1f, 0.2f, 0.3f, 0.9f), "Cy3", true);
  // Floats are written with up to nine significant digits, enough to tell any two of them apart.
  // That is why 0.1f reads 0.100000001 while 1 stays plain.
  EXPECT_EQ(DescribeFields(shot),
            (std::vector<std::string>{"id=\"Rocket\"", "posX=1", "posY=2", "posZ=3", "rotX=0.100000001", "rotY=0.200000003",
                                      "rotZ=0.300000012", "rotW=0.899999976", "sender=\"Cy3\"", "sound=true", "type=5"}));

  const RemoteJoystickDataMsg stick = RemoteJoystickDataMsg::Create(2, {0.5f, -1, 0}, 0.25f, true, false);
  EXPECT_EQ(DescribeFields(stick), (std::vector<std::string>{"index=2", "iX=0.5", "iY=-1", "iZ=0", "Lift=0.25",
                                                             "ShootPrimary=true", "ShootSecondary=false", "type=13"}));

  const JoystickLogInResponseMsg refused = JoystickLogInResponseMsg::Create(3, false);
  EXPECT_EQ(refused.index, 3);
  EXPECT_FALSE(refused.success);
}

// The entry carries the drone, the id and the name but not the connection: the player goes in with
// connId 7 and comes back with 0, so a receiver must not use it to find a connection.
TEST(Messages, PlayerListEntryRoundTripsThroughCreateAndParse) {
  Player player(7);
  player.drone = Drone::Heavy;
  player.ID = "Dee123";
  player.PlayerName = "Dee";
  const UpdatePlayersListMsg msg = UpdatePlayersListMsg::Create(player, true);
  EXPECT_EQ(msg.drones, Drone::Heavy);
  EXPECT_EQ(msg.PlayerNames, "Dee");
  EXPECT_EQ(msg.PlayerIds, "Dee123");
  // Starts as the opposite of what Parse should report.
  bool disconnected = false;
  const Player parsed = UpdatePlayersListMsg::Parse(msg, disconnected);
  EXPECT_TRUE(disconnected);
  EXPECT_EQ(parsed.connId, 0);
  EXPECT_EQ(parsed.drone, player.drone);
  EXPECT_EQ(parsed.ID, player.ID);
  EXPECT_EQ(parsed.PlayerName, player.PlayerName);
  // The flag is still true from the first parse, so this shows that Parse also writes false and
  // does not merely leave the flag alone.
  UpdatePlayersListMsg::Parse(UpdatePlayersListMsg::Create(player, false), disconnected);
  EXPECT_FALSE(disconnected);

  const Player fresh(4);
  EXPECT_EQ(fresh.connId, 4);
  EXPECT_EQ(fresh.drone, Drone::Balanced);
  EXPECT_EQ(fresh.ID, "");
  EXPECT_EQ(fresh.PlayerName, "");
}

// The three components differ, so a swapped pair would show. They are stored unchanged, which
// makes the exact comparison of 0.3f valid.
TEST(Messages, JoystickInputPropertyReadsAndWritesTheComponents) {
  RemoteJoystickDataMsg msg;
  msg.SetInput({0.3f, 0, -1});
  EXPECT_EQ(msg.iX, 0.3f);
  EXPECT_EQ(msg.iY, 0);
  EXPECT_EQ(msg.iZ, -1);
  EXPECT_EQ(msg.Input(), engine::Vector3(0.3f, 0, -1));
}

TEST(Messages, CloneCopiesEveryField) {
  for (const std::string_view name : RecordClassNames()) {
    const std::unique_ptr<NetMessage> msg = MakeRecord(name);
    // With a different value in each field, one that Clone forgets or mixes up with another cannot
    // match by chance, as it could if both records held their initial values.
    FillWithDistinctValues(*msg);
    const std::unique_ptr<NetMessage> copy = msg->Clone();
    // Clone is called through the base class, so this checks that the copy is of the full class
    // and not just its base part.
    EXPECT_EQ(copy->ClassName(), name);
    EXPECT_EQ(DescribeFields(*copy), DescribeFields(*msg)) << name;
  }
}

}  // namespace
}  // namespace game
