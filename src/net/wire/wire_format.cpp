/*
 * Turns message records into binary object streams and back by handing a visitor to each record's
 * VisitFields: one visitor writes values, another fills fields from a parsed stream. Encoding
 * checks the record first, then writes library, class, values and end in that order. Decoding
 * parses the stream, checks the root's library, makes a record for the root's class and fills it.
 * Both directions have a short path for prepared class layouts and a longer one that describes or
 * looks up members one by one. WireDecoder follows the same path as the free Decode but keeps its
 * records for reuse.
 */
#include "net/wire/wire_format.h"

#include <algorithm>
#include <bitset>
#include <type_traits>

#include "net/wire/wire_check.h"
#include "net/wire/wire_classes.h"
#include "platform/log/log.h"
#include "platform/nrbf/stream_reader.h"
#include "platform/nrbf/stream_writer.h"

namespace game {
namespace {

using engine::nrbf::BinaryType;
using engine::nrbf::MemberType;
using engine::nrbf::ObjectView;
using engine::nrbf::PreparedClass;
using engine::nrbf::PrimitiveType;
using engine::nrbf::ValueKind;
using engine::nrbf::ValueView;

// Writes values alone and ignores the field names, so the order in which VisitFields calls it has
// to be the member order already announced by BeginClass.
class ValueWriter final : public ConstFieldVisitor {
 public:
  ValueWriter(engine::nrbf::StreamWriter& writer, int32_t libraryId) : writer_(writer), libraryId_(libraryId) {}

  void Field(std::string_view, const std::string& value) override { writer_.WriteString(value); }
  void Field(std::string_view, int32_t value) override { writer_.WriteInt32(value); }
  void Field(std::string_view, float value) override { writer_.WriteSingle(value); }
  void Field(std::string_view, bool value) override { writer_.WriteBoolean(value); }
  void Field(std::string_view, MsgType value) override { WriteEnum(value); }
  void Field(std::string_view, Drone value) override { WriteEnum(value); }
  void Field(std::string_view, Weapon value) override { WriteEnum(value); }

 private:
  template <class Enum>
  void WriteEnum(Enum value) {
    // Prepared layouts are used only when the stream gave our library the id kWireLibraryId, the
    // same test EncodeMessage makes for the record's class. Under any other id the enumeration is
    // written by name with the id actually in use.
    if (libraryId_ == kWireLibraryId) {
      writer_.WriteEnum(Prepared().ForEnum(EnumClassOf(value)), static_cast<int32_t>(value));
    } else {
      writer_.WriteEnum(EnumClassOf(value).name, libraryId_, static_cast<int32_t>(value));
    }
  }

  engine::nrbf::StreamWriter& writer_;
  int32_t libraryId_;
};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Fills a record's fields from the root object, matching members by name. Every field must
// be present with the kind the record declares, and nothing else may be.
class FieldReader final : public FieldVisitor {
 public:
  // `prepared` is our own layout of the root's class, when there is one; `ourLibrary` is the
  // id under which the stream names our library.
  FieldReader(const engine::nrbf::Stream& stream, ObjectView root, const PreparedClass* prepared, int32_t ourLibrary)
      : stream_(stream), root_(root), ourLibrary_(ourLibrary), exact_(IsExactly(root, prepared)) {
    // The exact path of Find never touches used_ or matched_, so all members are counted as
    // matched here; otherwise CheckNoOtherMembers would report the first one as unexpected.
    if (exact_) matched_ = root.memberCount();
  }

  const std::string& error() const { return error_; }

  // Call this after VisitFields. matched_ counts distinct members, so a record that asks for 3
  // fields of a 4-member root ends with 3 against 4, and the loop names the member no field
  // claimed. A name that occurs twice is caught the same way, since a lookup claims one index and
  // leaves the other unused.
  void CheckNoOtherMembers() {
    if (!error_.empty() || matched_ == root_.memberCount()) return;
    for (size_t i = 0; i < root_.memberCount(); ++i) {
      if (!used_[i]) return Fail("unexpected or repeated member " + Quoted(root_.member(i).name));
    }
  }

  void Field(std::string_view name, std::string& value) override {
    const ValueView* found = FindValue(name, BinaryType::String, PrimitiveType::None);
    if (found == nullptr) return;
    // Clearing matters for a record that WireDecoder fills again: without it the text of the
    // previous message would remain.
    if (found->kind() == ValueKind::Null) {
      value.clear();  // a missing string reads as the empty text
    } else if (found->kind() == ValueKind::String) {
      value.assign(found->text());
    } else {
      FailMember(name, "is not a string");
    }
  }

  void Field(std::string_view name, int32_t& value) override {
    if (const ValueView* found = FindValue(name, BinaryType::Primitive, PrimitiveType::Int32)) value = found->AsInt32();
  }

  void Field(std::string_view name, float& value) override {
    const ValueView* found = FindValue(name, BinaryType::Primitive, PrimitiveType::Single);
    if (found == nullptr) return;
    const float number = found->AsSingle();
    // Checked before the assignment, so a refused number never reaches the record.
    if (!IsWireFloat(number)) return FailMember(name, "is not a finite number");
    value = number;
  }

  void Field(std::string_view name, bool& value) override {
    if (const ValueView* found = FindValue(name, BinaryType::Primitive, PrimitiveType::Boolean)) value = found->AsBoolean();
  }

  void Field(std::string_view name, MsgType& value) override { ReadEnum(name, value); }
  void Field(std::string_view name, Drone& value) override { ReadEnum(name, value); }
  void Field(std::string_view name, Weapon& value) override { ReadEnum(name, value); }

 private:
  // Keeps the first failure only. VisitFields goes on to the remaining fields after one has
  // failed, and their complaints must not replace the original cause.
  [[gnu::cold, gnu::noinline]] void Fail(std::string message) {
    if (error_.empty()) error_ = std::string(root_.className()) + ": " + message;
  }
  [[gnu::cold, gnu::noinline]] void FailMember(std::string_view name, std::string_view problem) {
    Fail("member " + Quoted(name) + " " + std::string(problem));
  }
  [[gnu::cold, gnu::noinline]] void FailOutOfRange(std::string_view name, int32_t number, std::string_view enumName) {
    FailMember(name, "holds " + std::to_string(number) + ", which is no " + std::string(enumName));
  }

  // The index of the member `name`, once its declared type has been checked; kNoMember
  // after a failure.
  // True when the reader recognised the root's class as our own layout: then every member
  // is the field of the same position, of the same name and type.
  static bool IsExactly(ObjectView root, const PreparedClass* prepared) {
    // Compares addresses, not names: if the root's first member is the first element of the
    // prepared array, the root uses that very array. The count test before it ensures that there
    // is a member 0 to ask for.
    return prepared != nullptr && root.memberCount() == prepared->members().size() && root.memberCount() > 0 &&
           &root.member(0) == prepared->members().data();
  }

  size_t Find(std::string_view name, BinaryType binary, PrimitiveType primitive) {
    // On the exact path the n-th Field call simply takes member n, counted from 0, and name and
    // type go unused. This holds only while each Field call reaches Find exactly once and
    // VisitFields keeps the order of the prepared layout.
    if (exact_) return fieldIndex_++;
    return FindByName(name, binary, primitive);
  }

  // For a layout of another writer: members are looked up by name and their types checked.
  [[gnu::noinline]] size_t FindByName(std::string_view name, BinaryType binary, PrimitiveType primitive) {
    if (!error_.empty()) return ObjectView::kNoMember;
    const size_t index = root_.FindMember(name, fieldIndex_++);
    if (index == ObjectView::kNoMember) {
      FailMember(name, "is missing");
      return index;
    }
    const MemberType& type = root_.member(index).type;
    // This compares the type the class declares, not the value found. A string member may still
    // hold null, and for a class member the name and library are still open, so the callers check
    // those themselves.
    if (type.binary != binary || type.primitive != primitive) {
      FailMember(name, "has the wrong type");
      return ObjectView::kNoMember;
    }
    // Two fields that resolve to the same member count once, which keeps matched_ comparable with
    // the member count.
    if (!used_[index]) {
      used_[index] = true;
      ++matched_;
    }
    return index;
  }

  // Null means that a failure has been recorded, now or for an earlier field; the callers then
  // leave their field as it was.
  const ValueView* FindValue(std::string_view name, BinaryType binary, PrimitiveType primitive) {
    const size_t index = Find(name, binary, primitive);
    return index != ObjectView::kNoMember ? &root_.value(index) : nullptr;
  }

  bool IsOurs(std::string_view className, int32_t libraryId, std::string_view expected) const {
    // The id comparison settles the usual case without looking at text. The name is still
    // consulted because a stream may list our library under a second id.
    return className == expected && (libraryId == ourLibrary_ || stream_.LibraryName(libraryId) == kWireLibrary);
  }

  template <class Enum>
  void ReadEnum(std::string_view name, Enum& value) {
    const EnumClass enumClass = EnumClassOf(value);
    const size_t index = Find(name, BinaryType::Class, PrimitiveType::None);
    if (index == ObjectView::kNoMember) return;
    const MemberType& declared = root_.member(index).type;
    const ValueView& found = root_.value(index);
    // An enumeration travels as an object of its own class. The declared class must be ours and
    // the value an actual object, so null is refused here although it is accepted for strings.
    if (!IsOurs(declared.className, declared.libraryId, enumClass.name) || found.kind() != ValueKind::Object) {
      return FailMember(name, "is not a " + std::string(enumClass.name));
    }
    const ObjectView boxed = stream_.object(found.objectIndex());
    // Our own layout of the enumeration needs no further look.
    const bool prepared = boxed.libraryId() == ourLibrary_ && boxed.preparedClass() == &Prepared().ForEnum(enumClass);
    // The order of these tests matters: the member count is settled before member 0 is examined.
    // Together they establish that the object holds a single Int32 under the expected name, which
    // the AsInt32 call below relies on.
    if (!prepared && (!IsOurs(boxed.className(), boxed.libraryId(), enumClass.name) || boxed.memberCount() != 1 ||
                      boxed.member(0).name != engine::nrbf::kEnumValueMember ||
                      boxed.member(0).type.binary != BinaryType::Primitive ||
                      boxed.member(0).type.primitive != PrimitiveType::Int32)) {
      return FailMember(name, "does not hold a " + std::string(enumClass.name) + " value");
    }
    const int32_t number = boxed.value(0).AsInt32();
    // Any number is a type: one that names nothing is the handler's to call unexpected.
    if constexpr (!std::is_same_v<Enum, MsgType>) {
      if (!IsEnumValue(enumClass, number)) return FailOutOfRange(name, number, enumClass.name);
    }
    value = static_cast<Enum>(number);
  }

  const engine::nrbf::Stream& stream_;
  ObjectView root_;
  int32_t ourLibrary_;
  // One bit per root member, set only by FindByName.
  std::bitset<engine::nrbf::kMaxMembers> used_;
  bool exact_;
  size_t matched_ = 0;
  // Counts the fields asked for so far; on the exact path it is the member index itself.
  size_t fieldIndex_ = 0;
  std::string error_;
};

}  // namespace

engine::Result<EncodedMessage> EncodeMessage(const NetMessage& msg) {
  // Refusing before the writer exists means that no part of a bad record is ever written.
  if (const std::string problem = RecordProblem(msg); !problem.empty()) {
    return engine::Error(std::string(msg.ClassName()) + " cannot be sent: " + problem);
  }
  EncodedMessage result;
  engine::nrbf::StreamWriter writer(result.bytes);
  const int32_t library = writer.WriteLibrary(kWireLibrary);
  const PreparedClass* prepared = library == kWireLibraryId ? Prepared().ForRecord(msg.ClassName()) : nullptr;
  if (prepared != nullptr) {
    writer.BeginClass(*prepared);
  } else {
    // The record is visited twice here: this pass gathers the members for the class header, the
    // later one writes their values. Both passes must visit the fields in the same order, or
    // values would land under the wrong members.
    MemberCollector members(library);
    msg.VisitFields(members);
    writer.BeginClass(msg.ClassName(), library, members.members());
  }
  ValueWriter values(writer, library);
  msg.VisitFields(values);
  writer.Finish();
  result.length = writer.size();
  // The writer is asked once, after Finish, so a failure at any point of the stream surfaces here
  // and the partly written buffer is dropped with `result`.
  if (!writer.ok()) return engine::Error(std::string(msg.ClassName()) + " cannot be sent: " + writer.error());
  return result;
}

std::optional<WireBuffer> Encode(const NetMessage& msg) {
  engine::Result<EncodedMessage> encoded = EncodeMessage(msg);
  if (!encoded) {
    engine::Log::Warning(encoded.error().message());
    return std::nullopt;
  }
  // The whole 1024-byte buffer goes out and the stream's length is not passed on; a caller that
  // needs it has to use EncodeMessage.
  return encoded->bytes;
}

namespace {

// The root's class is ours and a message record: fills `msg` from it. Returns why not, or
// nothing (whether the class fits the record's type is the receiver's to judge). `ourLibrary` is the id of our library in the stream.
std::string FillRecord(const engine::nrbf::Stream& stream, ObjectView root, int32_t ourLibrary, NetMessage& msg) {
  const PreparedClass* prepared = root.preparedClass();
  // When the reader recognised no prepared class, the layout is looked up by class name, and
  // FieldReader decides whether the root really matches it. On failure `msg` may already hold some
  // of the new values, so callers must not hand it out.
  FieldReader fields(stream, root, prepared != nullptr ? prepared : Prepared().ForRecord(root.className()), ourLibrary);
  msg.VisitFields(fields);
  fields.CheckNoOtherMembers();
  return fields.error();
}

// The id of the root's library when that is ours: the one name compared per stream.
std::optional<int32_t> RootLibrary(const engine::nrbf::Stream& stream, std::string* error) {
  const ObjectView root = stream.root();
  if (root.libraryName() != kWireLibrary) {
    *error = "class " + Quoted(root.className()) + " comes from library " + Quoted(root.libraryName()) + ", not from ours";
    return std::nullopt;
  }
  return root.libraryId();
}

}  // namespace

engine::Result<std::unique_ptr<NetMessage>> Decode(std::span<const uint8_t> buffer) {
  const engine::Result<engine::nrbf::Stream> read = engine::nrbf::ReadStream(buffer, Prepared().all());
  if (!read) return engine::Error("malformed stream, " + read.error().message());
  const engine::nrbf::Stream& stream = *read;
  std::string error;
  // The library is judged before the class name, so a foreign class that shares a name with one of
  // our records is refused and never reaches MakeRecord.
  const std::optional<int32_t> ours = RootLibrary(stream, &error);
  if (!ours) return engine::Error(std::move(error));
  const ObjectView root = stream.root();
  std::unique_ptr<NetMessage> msg = MakeRecord(root.className());
  if (msg == nullptr) return engine::Error("class " + Quoted(root.className()) + " is no message record");
  error = FillRecord(stream, root, *ours, *msg);
  if (!error.empty()) return engine::Error(std::move(error));
  return msg;
}

WireDecoder::WireDecoder() = default;
WireDecoder::~WireDecoder() = default;

// Finds the record to fill, keyed by the address of the prepared class. A class without one gets a
// new record in other_, which destroys the one made there before. Returned pointers survive growth
// of records_ because the vector holds unique_ptrs, not the records themselves.
NetMessage* WireDecoder::RecordFor(const engine::nrbf::PreparedClass* prepared, std::string_view className) {
  if (prepared == nullptr) {
    other_ = MakeRecord(className);
    return other_.get();
  }
  for (const auto& [known, record] : records_) {
    if (known == prepared) return record.get();
  }
  std::unique_ptr<NetMessage> record = MakeRecord(className);
  // Returning before emplace_back keeps null records out of the cache.
  if (record == nullptr) return nullptr;
  records_.emplace_back(prepared, std::move(record));
  return records_.back().second.get();
}

engine::Result<const NetMessage*> WireDecoder::Decode(std::span<const uint8_t> buffer) {
  const engine::Result<const engine::nrbf::Stream*> read = streams_.Read(buffer, Prepared().all());
  if (!read) return engine::Error("malformed stream, " + read.error().message());
  const engine::nrbf::Stream& stream = **read;
  std::string error;
  const std::optional<int32_t> ours = RootLibrary(stream, &error);
  if (!ours) return engine::Error(std::move(error));
  const ObjectView root = stream.root();
  NetMessage* msg = RecordFor(root.preparedClass(), root.className());
  if (msg == nullptr) return engine::Error("class " + Quoted(root.className()) + " is no message record");
  // The record may still hold the previous message of its class. That is harmless on success, when
  // every visited field is overwritten, but it is why a failed fill returns the error and not the
  // record.
  error = FillRecord(stream, root, *ours, *msg);
  if (!error.empty()) return engine::Error(std::move(error));
  return msg;
}

}  // namespace game
