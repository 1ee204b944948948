/*
 * Turns a sequence of calls into one binary record stream, using a stack of frames that each hold
 * a member list and the position of the member waiting for a value. StartObject pushes a frame;
 * value calls check the waiting member, emit their bytes and let ValueWritten move on and pop a
 * full frame. Libraries, strings and nested objects draw ids from one counter, and early class
 * layouts are remembered so repeats can point back to them. The first failure turns later writes
 * into no-ops, so callers may check once, at Finish.
 */
#include "platform/nrbf/stream_writer.h"

#include <bit>
#include <utility>

#include "platform/nrbf/prepared_class.h"
#include "platform/nrbf/utf8.h"

namespace engine::nrbf {
namespace {

// Static storage matters here: open frames and remembered classes keep spans over this list after
// WriteEnum returns.
constexpr std::array<MemberInfo, 1> kEnumMembers{{{kEnumValueMember, MemberType::OfPrimitive(PrimitiveType::Int32)}}};

bool IsObjectKind(const MemberType& type) {
  return type.binary == BinaryType::Class || type.binary == BinaryType::SystemClass ||
         type.binary == BinaryType::Object;
}
// An Object member passes both this test and IsObjectKind, since it may hold either a string or a
// class instance.
bool IsStringKind(const MemberType& type) {
  return type.binary == BinaryType::String || type.binary == BinaryType::Object;
}
bool IsReferenceKind(const MemberType& type) { return type.binary != BinaryType::Primitive; }

// Order and declared types count as well as names, because a ClassWithId record makes the reader
// decode values by the earlier layout. A member x of Int32 and a member x of Single therefore do
// not match.
bool SameMembers(std::span<const MemberInfo> a, std::span<const MemberInfo> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const MemberType& ta = a[i].type;
    const MemberType& tb = b[i].type;
    if (a[i].name != b[i].name || ta.binary != tb.binary || ta.primitive != tb.primitive ||
        ta.className != tb.className || ta.libraryId != tb.libraryId) {
      return false;
    }
  }
  return true;
}

}  // namespace

StreamWriter::StreamWriter(std::span<uint8_t> out) : out_(out) {
  PutByte(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
  // The root's id is promised before any object exists, so StartObject must give exactly this id
  // to the top-level class.
  PutInt32(kRootId);
  PutInt32(-1);  // header id: no header objects follow
  PutInt32(1);   // major version
  PutInt32(0);   // minor version
}

int32_t StreamWriter::WriteLibrary(std::string_view name) {
  if (!error_.empty()) return 0;
  // Classes and values need no such test: after a successful Finish depth_ is 0 and rootWritten_
  // is set, so their own checks refuse them.
  if (finished_) {
    Fail("library written after the end of the stream");
    return 0;
  }
  if (!IsValidUtf8(name)) {
    Fail("library name is not valid UTF-8");
    return 0;
  }
  // Inside an object a library may only precede the record of an object-typed member.
  if (depth_ > 0 && !Expect(IsReferenceKind, "a library record")) return 0;
  // ValueWritten is not called for a library, so the current member still waits for the record
  // that follows.
  const int32_t id = NextObjectId(false);
  PutByte(static_cast<uint8_t>(RecordType::BinaryLibrary));
  PutInt32(id);
  PutLengthPrefixed(name);
  return id;
}

int32_t StreamWriter::BeginClass(std::string_view className, int32_t libraryId,
                                 std::span<const MemberInfo> members) {
  if (!error_.empty()) return 0;
  if (members.size() > kMaxMembers) {
    Fail("class " + std::string(className) + " has too many members");
    return 0;
  }
  if (!IsValidUtf8(className)) {
    Fail("class name is not valid UTF-8");
    return 0;
  }
  for (const MemberInfo& member : members) {
    if (!IsValidUtf8(member.name)) {
      Fail("member name is not valid UTF-8");
      return 0;
    }
    if (!IsSupportedMemberType(member.type)) {
      Fail("member " + std::string(member.name) + " has a type this writer does not handle");
      return 0;
    }
  }
  return StartObject(className, libraryId, members, nullptr);
}

int32_t StreamWriter::BeginClass(const PreparedClass& prepared) {
  if (!error_.empty()) return 0;
  if (!prepared.valid()) {
    Fail("class " + std::string(prepared.className()) + " cannot be written");
    return 0;
  }
  return StartObject(prepared.className(), prepared.libraryId(), prepared.members(), &prepared);
}

int32_t StreamWriter::StartObject(std::string_view className, int32_t libraryId, std::span<const MemberInfo> members,
                                  const PreparedClass* prepared) {
  const bool nested = depth_ > 0;
  if (!nested && rootWritten_) {
    Fail("a second top-level object; only the root is written at the top level");
    return 0;
  }
  if (nested && !Expect(IsObjectKind, "an object")) return 0;
  if (depth_ == frames_.size()) {
    Fail("objects nested too deeply");
    return 0;
  }
  // The root skips NextObjectId, so it is added to objectCount_ by hand below.
  const int32_t id = nested ? NextObjectId(true) : kRootId;
  if (!nested) {
    rootWritten_ = true;
    ++objectCount_;
  }
  // With no library written, a root of some class has id 1 and a nested object of the same class
  // gets -2; the nested record is then ClassWithId, -2, 1.
  if (const WrittenClass* earlier = FindWrittenClass(className, libraryId, members)) {
    PutByte(static_cast<uint8_t>(RecordType::ClassWithId));
    PutInt32(id);
    PutInt32(earlier->objectId);
  } else {
    PutByte(static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes));
    PutInt32(id);
    // This counts metadata blocks, not distinct classes: a class that found no room in classes_
    // counts again each time it is written.
    if (++layoutCount_ > kMaxClasses) {
      Fail("too many classes in one stream");
      return 0;
    }
    if (prepared != nullptr) {
      PutBytes(prepared->metadata().data(), prepared->metadata().size());
    } else {
      WriteClassMetadata(className, libraryId, members);
    }
    // The entry holds views of the class name as well as the members, and later lookups read both,
    // so both must stay alive while the writer is in use.
    if (classCount_ < classes_.size()) classes_[classCount_++] = {className, libraryId, members, id};
  }
  // The parent must advance before the child's frame goes on top, or the child's position would
  // move instead. If this was the parent's last member, the parent is popped first and the child
  // takes its slot, so depth_ goes from 1 to 0 and back to 1.
  if (nested) ValueWritten();
  PushFrame(members);
  return id;
}

std::vector<uint8_t> StreamWriter::ClassMetadataBytes(std::string_view className, int32_t libraryId,
                                                      std::span<const MemberInfo> members) {
  // Once to learn the size (a writer without room only counts), once to write.
  StreamWriter counter({});
  // The constructor has already counted the stream header, 17 bytes; this many are cut from the
  // front of the result.
  const size_t start = counter.size();
  counter.WriteClassMetadata(className, libraryId, members);
  std::vector<uint8_t> bytes(counter.size());
  StreamWriter writer(bytes);
  writer.WriteClassMetadata(className, libraryId, members);
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
  return bytes;
}

void StreamWriter::WriteClassMetadata(std::string_view className, int32_t libraryId,
                                      std::span<const MemberInfo> members) {
  PutLengthPrefixed(className);
  PutInt32(static_cast<int32_t>(members.size()));
  // The layout goes by column: all names, then all type bytes, then extra details for the types
  // that have them. For an Int32 member followed by a String member, the last part is just the
  // Int32's primitive code.
  for (const MemberInfo& member : members) PutLengthPrefixed(member.name);
  for (const MemberInfo& member : members) PutByte(static_cast<uint8_t>(member.type.binary));
  for (const MemberInfo& member : members) {
    switch (member.type.binary) {
      case BinaryType::Primitive: PutByte(static_cast<uint8_t>(member.type.primitive)); break;
      case BinaryType::SystemClass: PutLengthPrefixed(member.type.className); break;
      case BinaryType::Class:
        PutLengthPrefixed(member.type.className);
        PutInt32(member.type.libraryId);
        break;
      default: break;
    }
  }
  PutInt32(libraryId);
}

void StreamWriter::WriteBoolean(bool value) { WritePrimitive(PrimitiveType::Boolean, value ? 1 : 0); }

void StreamWriter::WriteInt32(int32_t value) {
  WritePrimitive(PrimitiveType::Int32, static_cast<uint32_t>(value));
}

// The bit pattern is kept, not the numeric value: 1.0f becomes 0x3F800000 and goes out as 00 00 80
// 3F.
void StreamWriter::WriteSingle(float value) { WritePrimitive(PrimitiveType::Single, std::bit_cast<uint32_t>(value)); }

// Primitives carry no record byte or id, so a reader finds their size from the class metadata
// alone. The type must match exactly, since a value of another width would shift everything after
// it.
void StreamWriter::WritePrimitive(PrimitiveType type, uint64_t bits) {
  if (!error_.empty()) return;
  if (depth_ == 0) return Fail("a primitive value outside any object");
  const MemberType& member = frames_[depth_ - 1].members[frames_[depth_ - 1].next].type;
  if (member.binary != BinaryType::Primitive || member.primitive != type) {
    return Fail("member " + std::string(frames_[depth_ - 1].members[frames_[depth_ - 1].next].name) +
                " is not a primitive of this type");
  }
  switch (PrimitiveSize(type)) {
    case 1: PutByte(static_cast<uint8_t>(bits)); break;
    case 2: PutLittleEndian<2>(bits); break;
    case 4: PutLittleEndian<4>(bits); break;
    default: PutLittleEndian<8>(bits); break;
  }
  ValueWritten();
}

int32_t StreamWriter::WriteString(std::string_view text) {
  if (!error_.empty() || !Expect(IsStringKind, "a string")) return 0;
  // Checked before an id is taken or a byte written; Expect has already ensured an open frame for
  // the message to index.
  if (!IsValidUtf8(text)) {
    Fail("member " + std::string(frames_[depth_ - 1].members[frames_[depth_ - 1].next].name) +
         " holds text that is not valid UTF-8");
    return 0;
  }
  const int32_t id = NextObjectId(false);
  PutByte(static_cast<uint8_t>(RecordType::BinaryObjectString));
  PutInt32(id);
  PutLengthPrefixed(text);
  ValueWritten();
  return id;
}

// The id is written as given, without being compared with those handed out, so the caller must
// pass one that belongs to an object or string in this stream.
void StreamWriter::WriteReference(int32_t objectId) {
  if (!error_.empty() || !Expect(IsReferenceKind, "a reference")) return;
  PutByte(static_cast<uint8_t>(RecordType::MemberReference));
  PutInt32(objectId);
  ValueWritten();
}

void StreamWriter::WriteNull() {
  if (!error_.empty() || !Expect(IsReferenceKind, "a null")) return;
  PutByte(static_cast<uint8_t>(RecordType::ObjectNull));
  ValueWritten();
}

void StreamWriter::WriteEnum(std::string_view enumName, int32_t libraryId, int32_t value) {
  // No check is needed between the two calls: if the class is refused, WriteInt32 sees the error
  // and does nothing. Otherwise its value fills the single member and closes the frame.
  BeginClass(enumName, libraryId, kEnumMembers);
  WriteInt32(value);
}

void StreamWriter::WriteEnum(const PreparedClass& prepared, int32_t value) {
  // The prepared class must have exactly one Int32 member; with more, its frame would stay open
  // and take the values meant for the parent.
  BeginClass(prepared);
  WriteInt32(value);
}

std::span<const MemberInfo> StreamWriter::EnumMembers() { return kEnumMembers; }

bool StreamWriter::Finish() {
  if (!error_.empty()) return false;
  // A repeated call must not append a second MessageEnd.
  if (finished_) return ok();
  if (!rootWritten_) {
    Fail("stream without a root object");
    return false;
  }
  if (depth_ != 0) {
    Fail("stream ended before every member had a value");
    return false;
  }
  // Counted before the size test, so 40 bytes of records in a 40-byte buffer are reported as
  // needing 41.
  PutByte(static_cast<uint8_t>(RecordType::MessageEnd));
  finished_ = true;
  if (size_ > out_.size()) {
    Fail("stream needs " + std::to_string(size_) + " bytes, more than the " + std::to_string(out_.size()) +
         " available");
    return false;
  }
  return true;
}

// Checks the waiting member without advancing it. A true result also guarantees depth_ is above 0,
// which callers rely on when they index frames_.
bool StreamWriter::Expect(bool (*fits)(const MemberType&), const char* what) {
  if (depth_ == 0) {
    Fail(std::string(what) + " outside any object");
    return false;
  }
  const MemberInfo& member = frames_[depth_ - 1].members[frames_[depth_ - 1].next];
  if (!fits(member.type)) {
    Fail("member " + std::string(member.name) + " cannot hold " + what);
    return false;
  }
  return true;
}

// Keeps next below members.size() in every open frame, so the current member can be read without a
// bounds check. A parent was advanced when its nested object began, so once the child closes, the
// parent already points at its following member.
void StreamWriter::ValueWritten() {
  ++frames_[depth_ - 1].next;
  while (depth_ > 0 && frames_[depth_ - 1].next == frames_[depth_ - 1].members.size()) --depth_;
}

void StreamWriter::PushFrame(std::span<const MemberInfo> members) {
  // ValueWritten compares after adding one, so an empty frame would go from 0 to 1 and never count
  // as full.
  if (members.empty()) return;  // a class without members is complete as soon as it starts
  frames_[depth_++] = {members, 0};
}

int32_t StreamWriter::NextObjectId(bool nested) {
  // An id is still returned past the limit; the recorded error is what makes the stream fail.
  if (++objectCount_ > kMaxObjects) Fail("too many objects in one stream");
  // Objects written in place inside a member are never referred to; giving them negative
  // ids keeps them apart from the strings and libraries, as common writers do.
  const int32_t id = nextId_++;
  // Both signs share the counter, so magnitudes do not repeat: a library, a nested object and a
  // string in turn get 2, -3 and 4.
  return nested ? -id : id;
}

const StreamWriter::WrittenClass* StreamWriter::FindWrittenClass(std::string_view name, int32_t libraryId,
                                                                 std::span<const MemberInfo> members) const {
  for (size_t i = 0; i < classCount_; ++i) {
    const WrittenClass& written = classes_[i];
    if (written.name == name && written.libraryId == libraryId && SameMembers(written.members, members)) {
      return &written;
    }
  }
  return nullptr;
}

void StreamWriter::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

// The prefix counts bytes, not characters, seven bits at a time from the low end, with the high
// bit set while more follow. A length of 300 gives 0xAC, then 300 >> 7 = 2, so the prefix is AC
// 02.
void StreamWriter::PutLengthPrefixed(std::string_view text) {
  if (text.size() > kMaxStringBytes) {
    Fail("a string of " + std::to_string(text.size()) + " bytes is longer than a stream may carry");
    return;
  }
  if (text.size() < 0x80) {
    PutByte(static_cast<uint8_t>(text.size()));
  } else {
    size_t length = text.size();
    while (length >= 0x80) {
      PutByte(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    PutByte(static_cast<uint8_t>(length));
  }
  PutBytes(text.data(), text.size());
}

}  // namespace engine::nrbf
