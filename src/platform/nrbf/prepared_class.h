#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf_types.h"

namespace engine::nrbf {

// A class's metadata in its wire form (name, member names and types, library id: what a
// ClassWithMembersAndTypes record holds after its object id), laid out once for a class
// that is written and read again and again. The writer copies it in one piece; the reader
// recognises it byte for byte and skips parsing the member list.
//
// The names it is made from must outlive it.
class PreparedClass {
 public:
  PreparedClass(std::string_view className, int32_t libraryId, std::span<const MemberInfo> members);

  // False when a name is not UTF-8, a member type is one the serializer does not handle or
  // there are too many members; such a class is never written or recognised.
  bool valid() const { return valid_; }
  std::string_view className() const { return className_; }
  int32_t libraryId() const { return libraryId_; }
  std::span<const MemberInfo> members() const { return members_; }
  std::span<const uint8_t> metadata() const { return metadata_; }
  // Every member of a class type names the class's own library (the reader then checks one
  // library id for the whole class).
  bool membersInOwnLibrary() const { return membersInOwnLibrary_; }

 private:
  std::string_view className_;
  int32_t libraryId_;
  std::vector<MemberInfo> members_;
  std::vector<uint8_t> metadata_;
  bool valid_ = false;
  bool membersInOwnLibrary_ = false;
};

// Whether the serializer reads and writes members of this type.
bool IsSupportedMemberType(const MemberType& type);

}  // namespace engine::nrbf
