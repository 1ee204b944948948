/*
 * Describes each record class and enumeration once as stream metadata. A default record is walked
 * by MemberCollector, which notes each field's name and type and ignores its value; the resulting
 * list becomes a PreparedClass. Prepared() holds the finished set, which is looked up by class
 * name or by enumeration.
 */
#include "net/wire/wire_classes.h"

#include "platform/nrbf/stream_writer.h"

namespace game {

using engine::nrbf::MemberType;
using engine::nrbf::PreparedClass;
using engine::nrbf::PrimitiveType;

void MemberCollector::Field(std::string_view name, const std::string&) { Add(name, MemberType::OfString()); }
void MemberCollector::Field(std::string_view name, int32_t) { Add(name, MemberType::OfPrimitive(PrimitiveType::Int32)); }
void MemberCollector::Field(std::string_view name, float) { Add(name, MemberType::OfPrimitive(PrimitiveType::Single)); }
void MemberCollector::Field(std::string_view name, bool) { Add(name, MemberType::OfPrimitive(PrimitiveType::Boolean)); }
// Enumerations are described as classes of the wire library, not as bare Int32 members.
void MemberCollector::Field(std::string_view name, MsgType) { Add(name, MemberType::OfClass(kMsgTypeClass.name, libraryId_)); }
void MemberCollector::Field(std::string_view name, Drone) { Add(name, MemberType::OfClass(kDroneClass.name, libraryId_)); }
void MemberCollector::Field(std::string_view name, Weapon) { Add(name, MemberType::OfClass(kWeaponClass.name, libraryId_)); }

// Members beyond the array's size are not recorded, so kMaxMembers must cover the longest record.
void MemberCollector::Add(std::string_view name, const MemberType& type) {
  if (count_ < members_.size()) members_[count_++] = {name, type};
}

PreparedRecords::PreparedRecords() {
  for (const std::string_view name : RecordClassNames()) {
    MemberCollector members(kWireLibraryId);
    MakeRecord(name)->VisitFields(members);
    records_.emplace_back(name, kWireLibraryId, members.members());
  }
  // ForEnum relies on this order: MsgType at 0, Drone at 1, Weapon at 2.
  for (const EnumClass& enumClass : {kMsgTypeClass, kDroneClass, kWeaponClass}) {
    enums_.emplace_back(enumClass.name, kWireLibraryId, engine::nrbf::StreamWriter::EnumMembers());
  }
  // Runs after both deques are filled; `all_` ends with 14 records followed by 3 enumerations.
  for (const PreparedClass& prepared : records_) all_.push_back(&prepared);
  for (const PreparedClass& prepared : enums_) all_.push_back(&prepared);
}

const PreparedClass* PreparedRecords::ForRecord(std::string_view className) const {
  for (const PreparedClass& prepared : records_) {
    if (prepared.className() == className) return &prepared;
  }
  return nullptr;
}

// Any name other than MsgType or Drone gets the Weapon entry, so pass only the three constants.
const PreparedClass& PreparedRecords::ForEnum(const EnumClass& enumClass) const {
  if (enumClass.name == kMsgTypeClass.name) return enums_[0];
  return enumClass.name == kDroneClass.name ? enums_[1] : enums_[2];
}

const PreparedRecords& Prepared() {
  static const PreparedRecords prepared;
  return prepared;
}

}  // namespace game
