/*
 * Checks a class description once and lays out its metadata bytes, so that later writes and reads
 * can use them without checking again.
 */
#include "platform/nrbf/prepared_class.h"

#include <algorithm>

#include "platform/nrbf/stream_writer.h"
#include "platform/nrbf/utf8.h"

namespace engine::nrbf {

bool IsSupportedMemberType(const MemberType& type) {
  switch (type.binary) {
    // PrimitiveSize gives 0 for the kinds that are not handled.
    case BinaryType::Primitive: return PrimitiveSize(type.primitive) != 0;
    case BinaryType::String:
    case BinaryType::Object: return true;
    case BinaryType::SystemClass:
    case BinaryType::Class: return !type.className.empty() && IsValidUtf8(type.className);
    default: return false;
  }
}

PreparedClass::PreparedClass(std::string_view className, int32_t libraryId, std::span<const MemberInfo> members)
    : className_(className), libraryId_(libraryId), members_(members.begin(), members.end()) {
  // Each early return leaves valid_ false and the metadata empty, so users must test valid()
  // before they index the metadata.
  if (members.size() > kMaxMembers || !IsValidUtf8(className)) return;
  for (const MemberInfo& member : members) {
    if (!IsValidUtf8(member.name) || !IsSupportedMemberType(member.type)) return;
  }
  metadata_ = StreamWriter::ClassMetadataBytes(className, libraryId, members);
  // Only members of binary type Class carry a library id; the others cannot break the condition.
  membersInOwnLibrary_ = std::all_of(members.begin(), members.end(), [libraryId](const MemberInfo& member) {
    return member.type.binary != BinaryType::Class || member.type.libraryId == libraryId;
  });
  valid_ = true;
}

}  // namespace engine::nrbf
