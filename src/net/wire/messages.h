/*
 * Defines the records that peers exchange, each a plain data class with a wire name, default
 * values and one `Fields` list. MessageRecord calls that list with a function that passes each
 * name and value to a visitor, then adds `type` itself. The same template serves reading and
 * writing, because `Self` is deduced as const or non-const. Most constructors set the matching
 * `type`, so a default record already fits its class. To add a field, declare it and list it in
 * `Fields`; a new class also needs its entries in messages.cpp.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "match/enums.h"
#include "net/wire/net_message.h"
#include "net/wire/player.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

// The message records. Fields are declared in wire order; `Fields` lists them once more
// with their wire names, for the wire and JSON forms. A record's pose (WirePose) travels
// where its `Fields` lists it.
namespace game {

// Declared only, since the functions below take it by reference and this header needs nothing of
// its definition.
class DroneController;

// Where a record puts something: a position and a rotation, as the records that carry them
// name them on the wire, in wire order.
struct WirePose {
  // Kept as single floats because the visitors have no overload for a vector or quaternion.
  float posX = 0, posY = 0, posZ = 0;
  // All zeros is not the identity rotation, which has rotW = 1, so a record whose pose was never
  // set holds no valid rotation.
  float rotX = 0, rotY = 0, rotZ = 0, rotW = 0;

  engine::Vector3 Position() const { return {posX, posY, posZ}; }
  engine::Quaternion Rotation() const { return {rotX, rotY, rotZ, rotW}; }
  void SetPose(const engine::Vector3& position, const engine::Quaternion& rotation);

  // Shared by the two records with a pose, so a name or order changed here changes both on the
  // wire. The caller's `field` is taken by reference because it is called seven times here and may
  // be used again afterwards.
  template <class Self, class F>
  static void PoseFields(Self& self, F& field) {
    field("posX", self.posX);
    field("posY", self.posY);
    field("posZ", self.posZ);
    field("rotX", self.rotX);
    field("rotY", self.rotY);
    field("rotZ", self.rotZ);
    field("rotW", self.rotW);
  }
};

// Carries a `type` and nothing else. In the table of classes it belongs to MsgType::None.
class EmptyMsg final : public MessageRecord<EmptyMsg> {
 public:
  static constexpr std::string_view kClassName = "EmptyMsg";

  static EmptyMsg Create(MsgType type);

  template <class Self, class F>
  static void Fields(Self&, F&&) {}
};

// The spelling of the class name is what travels, so correcting it would change the wire form.
// This one class serves TeslaCoil, Flyswatter and RetryLogin, which is why no constructor picks a
// `type`: left at None, the record does not fit its class.
class EmtpyWithIdMsg final : public MessageRecord<EmtpyWithIdMsg> {
 public:
  static constexpr std::string_view kClassName = "EmtpyWithIdMsg";

  std::string ID;

  static EmtpyWithIdMsg Create(std::string ID, MsgType type);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("ID", self.ID);
  }
};

// One drone's full state in a single record. The defaults matter beyond construction: a JSON
// object that leaves out `hp` or `Lives` gives a record with 100 or 3.
class DroneSyncMsg final : public MessageRecord<DroneSyncMsg> {
 public:
  static constexpr std::string_view kClassName = "DroneSyncMsg";

  std::string ID;
  bool Active = true;
  float X = 0, Y = 0, Z = 0;
  float qX = 0, qY = 0, qZ = 0, qW = 0;
  float hp = 100;
  int32_t BouncyBullet = 0;
  Weapon weapon = Weapon::None;
  int32_t Lives = 3;
  int32_t Kills = 0, Deaths = 0;
  float DamageDone = 0, DamageReceived = 0, SelfDamage = 0, SelfKillingDamage = 0, KillingDamage = 0,
        HealthRecovered = 0, TimeAlive = 0;
  float iX = 0, iY = 0, iZ = 0;
  float Lift = 1;

  DroneSyncMsg() { type = MsgType::DroneSync; }

  // The drone's current state (defined with the drone's replication).
  static DroneSyncMsg CreateFrom(const DroneController& drone);

  // The longest list here: 26 fields, 27 members with `type`. MemberCollector has room for
  // kMaxMembers, so this is the record to count when adding a field.
  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("ID", self.ID);
    field("Active", self.Active);
    field("X", self.X);
    field("Y", self.Y);
    field("Z", self.Z);
    field("qX", self.qX);
    field("qY", self.qY);
    field("qZ", self.qZ);
    field("qW", self.qW);
    field("hp", self.hp);
    field("BouncyBullet", self.BouncyBullet);
    // RecordProblem refuses a record whose number here is outside the Weapon range, and likewise
    // one with a float field that is infinite or NaN.
    field("weapon", self.weapon);
    field("Lives", self.Lives);
    field("Kills", self.Kills);
    field("Deaths", self.Deaths);
    field("DamageDone", self.DamageDone);
    field("DamageReceived", self.DamageReceived);
    field("SelfDamage", self.SelfDamage);
    field("SelfKillingDamage", self.SelfKillingDamage);
    field("KillingDamage", self.KillingDamage);
    field("HealthRecovered", self.HealthRecovered);
    field("TimeAlive", self.TimeAlive);
    field("iX", self.iX);
    field("iY", self.iY);
    field("iZ", self.iZ);
    field("Lift", self.Lift);
  }
};

class GamestateMsg final : public MessageRecord<GamestateMsg> {
 public:
  static constexpr std::string_view kClassName = "GamestateMsg";

  float Timer = 0;
  bool HasEnded = false;

  GamestateMsg() { type = MsgType::GamestateSync; }

  // The running match's clock and end flag; 0 and false where no match runs.
  static GamestateMsg Instance();

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("Timer", self.Timer);
    field("HasEnded", self.HasEnded);
  }
};

class LogInMsg final : public MessageRecord<LogInMsg> {
 public:
  static constexpr std::string_view kClassName = "LogInMsg";

  std::string playerName;

  LogInMsg() { type = MsgType::LogIn; }

  // A log-in under the saved player name.
  static LogInMsg Instance();

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("playerName", self.playerName);
  }
};

class LogInResponseMsg final : public MessageRecord<LogInResponseMsg> {
 public:
  static constexpr std::string_view kClassName = "LogInResponseMsg";

  std::string ID;
  std::string ServerPlayerName;
  std::string ServerID;

  LogInResponseMsg() { type = MsgType::LogInResponse; }

  // All three arguments are strings, so the compiler cannot catch two of them swapped; the order
  // is that of the fields.
  static LogInResponseMsg Create(std::string ID, std::string ServerPlayerName, std::string ServerID);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("ID", self.ID);
    field("ServerPlayerName", self.ServerPlayerName);
    field("ServerID", self.ServerID);
  }
};

// WirePose is a second base and not part of the NetMessage walk, so its floats travel only because
// `Fields` calls PoseFields.
class SpawnFromPoolMsg final : public MessageRecord<SpawnFromPoolMsg>, public WirePose {
 public:
  static constexpr std::string_view kClassName = "SpawnFromPoolMsg";

  std::string id;
  std::string sender;
  bool sound = false;

  SpawnFromPoolMsg() { type = MsgType::SpawnFromPool; }

  static SpawnFromPoolMsg Create(std::string id, const engine::Vector3& position, const engine::Quaternion& rotation,
                                 std::string sender, bool sound);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("id", self.id);
    // Puts the pose between `id` and `sender`. With `type` at the end the record has 1 + 7 + 2 + 1
    // = 11 members.
    PoseFields(self, field);
    field("sender", self.sender);
    field("sound", self.sound);
  }
};

class SelectedDroneMsg final : public MessageRecord<SelectedDroneMsg> {
 public:
  static constexpr std::string_view kClassName = "SelectedDroneMsg";

  // JSON input may put an unnamed number here, such as 99; RecordProblem then reports it and the
  // record cannot be sent.
  Drone drone = Drone::Balanced;

  SelectedDroneMsg() { type = MsgType::SelectedDrone; }

  static SelectedDroneMsg Create(Drone drone);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("drone", self.drone);
  }
};

// One entry of the lobby's player list, despite the plural names.
class UpdatePlayersListMsg final : public MessageRecord<UpdatePlayersListMsg> {
 public:
  static constexpr std::string_view kClassName = "UpdatePlayersListMsg";

  Drone drones = Drone::Balanced;
  std::string PlayerNames;
  std::string PlayerIds;
  bool Disconnected = false;

  UpdatePlayersListMsg() { type = MsgType::UpdatePlayersList; }

  static UpdatePlayersListMsg Create(const Player& players, bool Disconnected);
  // Turns a received entry back into a Player. `Disconnected` is an output and is overwritten on
  // each call.
  static Player Parse(const UpdatePlayersListMsg& msg, bool& Disconnected);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    // The quoted string is the name on the wire, so the C++ member could be renamed alone, but not
    // the string.
    field("drones", self.drones);
    field("PlayerNames", self.PlayerNames);
    field("PlayerIds", self.PlayerIds);
    field("Disconnected", self.Disconnected);
  }
};

class LoadMapMsg final : public MessageRecord<LoadMapMsg> {
 public:
  static constexpr std::string_view kClassName = "LoadMapMsg";

  std::string SceneName;

  LoadMapMsg() { type = MsgType::LoadMap; }

  static LoadMapMsg Create(std::string SceneName);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("SceneName", self.SceneName);
  }
};

class SpawnDronesMsg final : public MessageRecord<SpawnDronesMsg>, public WirePose {
 public:
  static constexpr std::string_view kClassName = "SpawnDronesMsg";

  std::string IDs;
  std::string name;
  Drone drones = Drone::Balanced;

  SpawnDronesMsg() { type = MsgType::SpawnDrones; }

  // Where the host placed the drone, and whose it is (defined with the match set-up).
  static SpawnDronesMsg Create(const DroneController& drone);
  // Takes the values directly, for callers without a DroneController. Unlike in SpawnFromPoolMsg,
  // the pose travels after the other fields, just before `type`.
  static SpawnDronesMsg Create(std::string IDs, std::string name, Drone drones, const engine::Vector3& position,
                               const engine::Quaternion& rotation);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("IDs", self.IDs);
    field("name", self.name);
    field("drones", self.drones);
    PoseFields(self, field);
  }
};

class RemoteJoystickDataMsg final : public MessageRecord<RemoteJoystickDataMsg> {
 public:
  static constexpr std::string_view kClassName = "RemoteJoystickDataMsg";

  int32_t index = 0;
  float iX = 0, iY = 0, iZ = 0;
  // Starts at 1, as in DroneSyncMsg, and not at 0 like the other axes.
  float Lift = 1;
  bool ShootPrimary = false;
  bool ShootSecondary = false;

  RemoteJoystickDataMsg() { type = MsgType::RemoteJoystickData; }

  static RemoteJoystickDataMsg Create(int32_t index, const engine::Vector3& input, float Lift, bool sp, bool ss);

  // Joins the three wire floats into a vector; SetInput is the inverse, and neither touches
  // `Lift`.
  engine::Vector3 Input() const { return {iX, iY, iZ}; }
  void SetInput(const engine::Vector3& input) {
    iX = input.x;
    iY = input.y;
    iZ = input.z;
  }

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("index", self.index);
    field("iX", self.iX);
    field("iY", self.iY);
    field("iZ", self.iZ);
    field("Lift", self.Lift);
    field("ShootPrimary", self.ShootPrimary);
    field("ShootSecondary", self.ShootSecondary);
  }
};

// Goes with MsgType::JoystickLogIn, whose name differs from the class name; the table in
// messages.cpp ties number 14 to this class.
class RemoteJoystickLogIn final : public MessageRecord<RemoteJoystickLogIn> {
 public:
  static constexpr std::string_view kClassName = "RemoteJoystickLogIn";

  // Starts at -1 while the other joystick records start at 0, so a request nobody filled in
  // differs from one for index 0.
  int32_t index = -1;

  RemoteJoystickLogIn() { type = MsgType::JoystickLogIn; }

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("index", self.index);
  }
};

class JoystickLogInResponseMsg final : public MessageRecord<JoystickLogInResponseMsg> {
 public:
  static constexpr std::string_view kClassName = "JoystickLogInResponseMsg";

  int32_t index = 0;
  // A refusal has to set this to false explicitly: a default record, or JSON that omits the field,
  // reads as success.
  bool success = true;

  JoystickLogInResponseMsg() { type = MsgType::JoystickLogInResponse; }

  static JoystickLogInResponseMsg Create(int32_t index, bool success);

  template <class Self, class F>
  static void Fields(Self& self, F&& field) {
    field("index", self.index);
    field("success", self.success);
  }
};

}  // namespace game
