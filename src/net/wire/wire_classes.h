#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <vector>

#include "match/enums.h"
#include "net/wire/msg_type.h"
#include "net/wire/net_message.h"
#include "platform/nrbf/prepared_class.h"

// How the record classes and their enumerations look as classes of the stream.
namespace game {

// The enumerations that travel, with their class names and the numbers they may hold.
struct EnumClass {
  std::string_view name;
  int32_t last;
};
inline constexpr EnumClass kMsgTypeClass{"MsgType", kLastMsgType};
inline constexpr EnumClass kDroneClass{"Drone", static_cast<int32_t>(Drone::Heavy)};
inline constexpr EnumClass kWeaponClass{"Weapon", static_cast<int32_t>(Weapon::Ricochet)};

constexpr EnumClass EnumClassOf(MsgType) { return kMsgTypeClass; }
constexpr EnumClass EnumClassOf(Drone) { return kDroneClass; }
constexpr EnumClass EnumClassOf(Weapon) { return kWeaponClass; }

// The library is always the first object of our streams, so its id is always 2.
inline constexpr int32_t kWireLibraryId = 2;

// The member list of a record's class record, gathered from its fields.
class MemberCollector final : public ConstFieldVisitor {
 public:
  explicit MemberCollector(int32_t libraryId) : libraryId_(libraryId) {}

  std::span<const engine::nrbf::MemberInfo> members() const { return {members_.data(), count_}; }

  void Field(std::string_view name, const std::string&) override;
  void Field(std::string_view name, int32_t) override;
  void Field(std::string_view name, float) override;
  void Field(std::string_view name, bool) override;
  void Field(std::string_view name, MsgType value) override;
  void Field(std::string_view name, Drone value) override;
  void Field(std::string_view name, Weapon value) override;

 private:
  void Add(std::string_view name, const engine::nrbf::MemberType& type);

  int32_t libraryId_;
  std::array<engine::nrbf::MemberInfo, engine::nrbf::kMaxMembers> members_;
  size_t count_ = 0;
};

// The metadata of every record class and of the three enumerations, laid out once: the
// writer copies it whole and the reader recognises it instead of parsing member lists.
class PreparedRecords {
 public:
  PreparedRecords();

  const engine::nrbf::PreparedClass* ForRecord(std::string_view className) const;
  const engine::nrbf::PreparedClass& ForEnum(const EnumClass& enumClass) const;
  std::span<const engine::nrbf::PreparedClass* const> all() const { return all_; }

 private:
  std::deque<engine::nrbf::PreparedClass> records_;  // a deque: growing it moves nothing `all_` points at
  std::deque<engine::nrbf::PreparedClass> enums_;
  std::vector<const engine::nrbf::PreparedClass*> all_;
};

// Built on first use and never changed: a constant derived from the record classes.
const PreparedRecords& Prepared();

}  // namespace game
