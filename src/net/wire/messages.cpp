/*
 * Builds message records from plain values and translates between type numbers, class names and
 * record objects. The Create functions start from a default record, whose constructor has normally
 * set `type`, and fill in the rest without checking it. Two constant tables hold the class names:
 * one answers which class a type number calls for, the other lists the classes without repeats.
 * MakeRecord takes the last step, from a name to a fresh object.
 */
#include "net/wire/messages.h"

#include <array>
#include <utility>

namespace game {

void WirePose::SetPose(const engine::Vector3& position, const engine::Quaternion& rotation) {
  posX = position.x;
  posY = position.y;
  posZ = position.z;
  rotX = rotation.x;
  rotY = rotation.y;
  rotZ = rotation.z;
  rotW = rotation.w;
}

// EmptyMsg has no constructor that sets `type`, so the caller's value is stored as is. Given
// MsgType::LogIn, the record would fail ClassFitsType, because number 3 calls for LogInMsg.
EmptyMsg EmptyMsg::Create(MsgType type) {
  EmptyMsg msg;
  msg.type = type;
  return msg;
}

EmtpyWithIdMsg EmtpyWithIdMsg::Create(std::string ID, MsgType type) {
  EmtpyWithIdMsg msg;
  msg.ID = std::move(ID);
  msg.type = type;
  return msg;
}

LogInResponseMsg LogInResponseMsg::Create(std::string ID, std::string ServerPlayerName, std::string ServerID) {
  LogInResponseMsg msg;
  msg.ID = std::move(ID);
  msg.ServerPlayerName = std::move(ServerPlayerName);
  msg.ServerID = std::move(ServerID);
  return msg;
}

SpawnFromPoolMsg SpawnFromPoolMsg::Create(std::string id, const engine::Vector3& position,
                                          const engine::Quaternion& rotation, std::string sender, bool sound) {
  SpawnFromPoolMsg msg;
  msg.id = std::move(id);
  msg.SetPose(position, rotation);
  msg.sender = std::move(sender);
  msg.sound = sound;
  return msg;
}

SelectedDroneMsg SelectedDroneMsg::Create(Drone drone) {
  SelectedDroneMsg msg;
  msg.drone = drone;
  return msg;
}

UpdatePlayersListMsg UpdatePlayersListMsg::Create(const Player& players, bool Disconnected) {
  UpdatePlayersListMsg msg;
  msg.drones = players.drone;
  msg.PlayerNames = players.PlayerName;
  msg.PlayerIds = players.ID;
  msg.Disconnected = Disconnected;
  return msg;
}

// connId does not travel, so the result holds 0 whatever the sender had: a Player with connId 5
// put through Create and then Parse compares unequal to the original.
Player UpdatePlayersListMsg::Parse(const UpdatePlayersListMsg& msg, bool& Disconnected) {
  Player player(0);
  player.drone = msg.drones;
  player.PlayerName = msg.PlayerNames;
  player.ID = msg.PlayerIds;
  Disconnected = msg.Disconnected;
  return player;
}

LoadMapMsg LoadMapMsg::Create(std::string SceneName) {
  LoadMapMsg msg;
  msg.SceneName = std::move(SceneName);
  return msg;
}

SpawnDronesMsg SpawnDronesMsg::Create(std::string IDs, std::string name, Drone drones, const engine::Vector3& position,
                                      const engine::Quaternion& rotation) {
  SpawnDronesMsg msg;
  msg.IDs = std::move(IDs);
  msg.name = std::move(name);
  msg.drones = drones;
  msg.SetPose(position, rotation);
  return msg;
}

RemoteJoystickDataMsg RemoteJoystickDataMsg::Create(int32_t index, const engine::Vector3& input, float Lift, bool sp,
                                                    bool ss) {
  RemoteJoystickDataMsg msg;
  msg.index = index;
  msg.SetInput(input);
  msg.Lift = Lift;
  msg.ShootPrimary = sp;
  msg.ShootSecondary = ss;
  return msg;
}

JoystickLogInResponseMsg JoystickLogInResponseMsg::Create(int32_t index, bool success) {
  JoystickLogInResponseMsg msg;
  msg.index = index;
  msg.success = success;
  return msg;
}

namespace {

// Indexed by MsgType.
constexpr std::array<std::string_view, kLastMsgType + 1> kRecordClasses{
    EmptyMsg::kClassName,         DroneSyncMsg::kClassName,          GamestateMsg::kClassName,
    LogInMsg::kClassName,         LogInResponseMsg::kClassName,      SpawnFromPoolMsg::kClassName,
    SelectedDroneMsg::kClassName, UpdatePlayersListMsg::kClassName,  LoadMapMsg::kClassName,
    SpawnDronesMsg::kClassName,   EmtpyWithIdMsg::kClassName,        EmtpyWithIdMsg::kClassName,
    EmtpyWithIdMsg::kClassName,   RemoteJoystickDataMsg::kClassName, RemoteJoystickLogIn::kClassName,
    JoystickLogInResponseMsg::kClassName,
};

// Sixteen types but fourteen classes, since EmtpyWithIdMsg serves three types and stands here
// once. A name added here must also be added to MakeRecord's list, because PreparedRecords
// dereferences what MakeRecord returns for each of these names.
constexpr std::array<std::string_view, 14> kAllRecordClasses{
    EmptyMsg::kClassName,         EmtpyWithIdMsg::kClassName,        DroneSyncMsg::kClassName,
    GamestateMsg::kClassName,     LogInMsg::kClassName,              LogInResponseMsg::kClassName,
    SpawnFromPoolMsg::kClassName, SelectedDroneMsg::kClassName,      UpdatePlayersListMsg::kClassName,
    LoadMapMsg::kClassName,       SpawnDronesMsg::kClassName,        RemoteJoystickDataMsg::kClassName,
    RemoteJoystickLogIn::kClassName, JoystickLogInResponseMsg::kClassName,
};

// Compares the name with each class from left to right and stops comparing once one is made. For
// "LogInMsg" in MakeRecord's list, four comparisons fail and the fifth builds the record; a name
// that matches none leaves the pointer null.
template <class... Records>
std::unique_ptr<NetMessage> MakeOneOf(std::string_view className) {
  std::unique_ptr<NetMessage> made;
  ((made == nullptr && className == Records::kClassName ? void(made = std::make_unique<Records>()) : void()), ...);
  return made;
}

}  // namespace

std::span<const std::string_view> RecordClassNames() { return kAllRecordClasses; }

std::string_view RecordClassFor(MsgType type) {
  const auto number = static_cast<int32_t>(type);
  // A MsgType can hold any int32_t, so both ends are checked while the number is still signed; -1
  // cast to size_t would become a huge index. 15 is the last number accepted.
  if (number < 0 || number > kLastMsgType) return {};
  return kRecordClasses[static_cast<size_t>(number)];
}

// A number outside the table yields an empty name, which equals no class name, so such a record
// does not fit.
bool ClassFitsType(const NetMessage& msg) { return msg.ClassName() == RecordClassFor(msg.type); }

// The record's `type` is already set by its constructor, except for EmptyMsg and EmtpyWithIdMsg,
// which come back with None.
std::unique_ptr<NetMessage> MakeRecord(std::string_view className) {
  return MakeOneOf<EmptyMsg, EmtpyWithIdMsg, DroneSyncMsg, GamestateMsg, LogInMsg, LogInResponseMsg,
                   SpawnFromPoolMsg, SelectedDroneMsg, UpdatePlayersListMsg, LoadMapMsg, SpawnDronesMsg,
                   RemoteJoystickDataMsg, RemoteJoystickLogIn, JoystickLogInResponseMsg>(className);
}

}  // namespace game
