#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf_types.h"

namespace engine::nrbf {

// Writes one MS-NRBF stream into a fixed buffer, front to back, allocating nothing.
//
// The header goes out on construction. The first class begun at the top level is the root
// object; every later value fills the next member of the innermost open class, in member
// order, and a class closes by itself once its last member has a value. A class written a
// second time with the same name, library and members is written as a ClassWithId record
// that points back at the first one's metadata.
//
// The writer never writes past the buffer: once the stream outgrows it, writing goes on
// counting bytes only, so that Finish can say how long the stream would have been. The
// first misuse or overflow is kept as the error; everything after it is ignored.
class PreparedClass;

class StreamWriter {
 public:
  static constexpr int32_t kRootId = 1;

  explicit StreamWriter(std::span<uint8_t> out);

  // A BinaryLibrary record; its id goes into the classes and members of that library.
  int32_t WriteLibrary(std::string_view name);

  // A ClassWithMembersAndTypes (or ClassWithId) record: the root at the top level, or the
  // value of the current member, which must be of an object kind. `members` must outlive
  // the writer. Returns the object's id.
  int32_t BeginClass(std::string_view className, int32_t libraryId, std::span<const MemberInfo> members);
  // The same with metadata laid out beforehand; `prepared` must outlive the writer.
  int32_t BeginClass(const PreparedClass& prepared);

  void WriteBoolean(bool value);
  void WriteInt32(int32_t value);
  void WriteSingle(float value);
  // Any fixed-size primitive, from the low bytes of `bits` (a float or double as its bit
  // pattern).
  void WritePrimitive(PrimitiveType type, uint64_t bits);

  // A BinaryObjectString; returns its id so a later member can refer to the same string.
  int32_t WriteString(std::string_view text);
  void WriteReference(int32_t objectId);
  void WriteNull();

  // An enumeration's value, boxed the way the format lays it out: a nested object of the
  // enumeration's class whose one Int32 member is "value__".
  void WriteEnum(std::string_view enumName, int32_t libraryId, int32_t value);
  // The same with the enumeration's class prepared from EnumMembers().
  void WriteEnum(const PreparedClass& prepared, int32_t value);
  // The one member of a boxed enumeration value.
  static std::span<const MemberInfo> EnumMembers();

  // The metadata bytes of a class record (after its object id), as BeginClass writes them.
  static std::vector<uint8_t> ClassMetadataBytes(std::string_view className, int32_t libraryId,
                                                 std::span<const MemberInfo> members);

  // Writes MessageEnd. True when the whole stream was written and fits the buffer.
  bool Finish();

  bool ok() const { return error_.empty() && size_ <= out_.size(); }
  // Bytes written so far, or the bytes the stream would need when it did not fit.
  size_t size() const { return size_; }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    std::span<const MemberInfo> members;
    size_t next = 0;
  };
  struct WrittenClass {
    std::string_view name;
    int32_t libraryId = 0;
    std::span<const MemberInfo> members;
    int32_t objectId = 0;
  };

  bool Expect(bool (*fits)(const MemberType&), const char* what);
  int32_t StartObject(std::string_view className, int32_t libraryId, std::span<const MemberInfo> members,
                      const PreparedClass* prepared);
  void ValueWritten();
  void PushFrame(std::span<const MemberInfo> members);
  int32_t NextObjectId(bool nested);
  const WrittenClass* FindWrittenClass(std::string_view name, int32_t libraryId,
                                       std::span<const MemberInfo> members) const;
  void WriteClassMetadata(std::string_view className, int32_t libraryId, std::span<const MemberInfo> members);
  void Fail(std::string message);

  // Where the next `count` bytes go, or nothing when they do not fit; counts them either way.
  uint8_t* Room(size_t count) {
    uint8_t* room = count <= out_.size() && size_ <= out_.size() - count ? out_.data() + size_ : nullptr;
    size_ += count;
    return room;
  }
  void PutBytes(const void* data, size_t count) {
    if (uint8_t* room = Room(count)) std::memcpy(room, data, count);
  }
  void PutByte(uint8_t value) {
    if (uint8_t* room = Room(1)) *room = value;
  }
  template <size_t Bytes>
  void PutLittleEndian(uint64_t bits) {
    uint8_t* room = Room(Bytes);
    if (room == nullptr) return;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(room, &bits, Bytes);
    } else {
      for (size_t i = 0; i < Bytes; ++i) room[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  }
  void PutInt32(int32_t value) { PutLittleEndian<4>(static_cast<uint32_t>(value)); }
  void PutLengthPrefixed(std::string_view text);

  std::span<uint8_t> out_;
  size_t size_ = 0;
  std::string error_;
  int32_t nextId_ = kRootId + 1;
  bool rootWritten_ = false;
  bool finished_ = false;
  std::array<Frame, kMaxNesting> frames_;
  size_t depth_ = 0;
  // Remembered for ClassWithId; a class beyond these is simply written in full again.
  std::array<WrittenClass, 8> classes_;
  size_t classCount_ = 0;
  size_t layoutCount_ = 0;
  size_t objectCount_ = 0;
};

}  // namespace engine::nrbf
