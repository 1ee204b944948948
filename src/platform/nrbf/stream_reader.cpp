/*
 * Turns the bytes of one stream into flat tables of libraries, class layouts, objects and member
 * values, which refer to each other by index. StreamReader first reads the records front to back,
 * then resolves references by id, checks library ids and finds the root; that order matters,
 * because the lookups by id need the sorted referents. StreamDecoder keeps the tables between
 * reads to reuse their memory, while ReadStream uses a decoder once and moves the result out.
 * Names and texts point into the input bytes or into the prepared classes, so both must outlive
 * the result.
 */
#include "platform/nrbf/stream_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/nrbf/utf8.h"

namespace engine::nrbf {

int32_t ObjectView::id() const { return stream_->objects_[index_].id; }

std::string_view ObjectView::className() const {
  return stream_->layouts_[stream_->objects_[index_].layout].name;
}

int32_t ObjectView::libraryId() const { return stream_->layouts_[stream_->objects_[index_].layout].libraryId; }

// After a successful read the empty fallback is not reached, because CheckLibraries has rejected
// layouts with an unknown library.
std::string_view ObjectView::libraryName() const { return stream_->LibraryName(libraryId()).value_or(""); }

Stream::Stream() {
  // Room for a typical stream up front, so reading one costs a handful of allocations, and
  // a reused stream none.
  libraries_.reserve(2);
  layouts_.reserve(4);
  objects_.reserve(4);
  values_.reserve(32);
}

// Clearing a vector keeps its capacity, which is what lets a reused stream read without
// allocating.
void Stream::Reset() {
  libraries_.clear();
  layouts_.clear();
  members_.clear();
  objects_.clear();
  values_.clear();
  rootIndex_ = 0;
  size_ = 0;
}

std::optional<std::string_view> Stream::LibraryName(int32_t libraryId) const {
  for (const Library& library : libraries_) {
    if (library.id == libraryId) return library.name;
  }
  return std::nullopt;
}

// An object or string of the stream, by its id, for the references to it.
struct StreamReferent {
  int32_t id;
  bool isString;
  // Empty for a class object.
  std::string_view text;
  // Index into the stream's objects; 0 and without meaning for a string.
  uint32_t object;
};

// Reads front to back with one cursor; the first failure stops everything and is kept with
// the offset where it happened.
class StreamReader {
 public:
  // Empties the tables of the previous read, so whatever was obtained from them is stale from here
  // on.
  StreamReader(std::span<const uint8_t> bytes, std::span<const PreparedClass* const> known, Stream& stream,
               std::vector<StreamReferent>& referents)
      : bytes_(bytes), known_(known), referents_(referents), stream_(stream) {
    stream_.Reset();
    referents_.clear();
  }

  // False with the reason in `error` when the bytes are no stream.
  bool Read(std::string* error) {
    // No check is needed between the steps: once one has failed, each later one returns without
    // doing anything.
    ReadHeader();
    ReadTopLevelRecords();
    ResolveReferences();
    CheckLibraries();
    FindRoot();
    if (!error_.empty()) {
      if (error) *error = std::move(error_);
      return false;
    }
    // The size runs up to and including the MessageEnd record. Bytes after it are not read and are
    // no error.
    stream_.size_ = pos_;
    return true;
  }

  using Referent = StreamReferent;

 private:
  bool failed() const { return !error_.empty(); }

  // Also moves the cursor to the end, so that every later read fails at once.
  [[gnu::cold, gnu::noinline]] void Fail(std::string message) {
    // The offset in the message is the start of the record being read, not the exact byte. A later
    // failure changes nothing, so the first cause is the one reported.
    pos_ = bytes_.size();
    if (failed()) return;
    error_ = "byte " + std::to_string(recordStart_) + ": " + std::move(message);
  }
  // Kept apart from the hot paths, which then need no string building of their own.
  [[gnu::cold, gnu::noinline]] void Fail(const char* before, int64_t number, const char* after) {
    Fail(before + std::to_string(number) + after);
  }

  bool Need(size_t count) {
    // Written as a subtraction because pos_ never passes the end, whereas pos_ + count could
    // overflow for a huge count.
    if (bytes_.size() - pos_ >= count) return true;
    Fail("stream ends early");
    return false;
  }

  uint8_t Byte() {
    if (pos_ < bytes_.size()) return bytes_[pos_++];
    // Records the failure. The 0 returned is only a filler that can pass for real data, so callers
    // test failed() before they rely on it.
    Need(1);
    return 0;
  }

  // The count must be 1, 2, 4 or 8: on a little-endian machine every other count would copy 8
  // bytes.
  uint64_t LittleEndian(size_t count) {
    if (!Need(count)) return 0;
    uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
      switch (count) {
        case 1: bits = bytes_[pos_]; break;
        case 2: std::memcpy(&bits, bytes_.data() + pos_, 2); break;
        case 4: std::memcpy(&bits, bytes_.data() + pos_, 4); break;
        default: std::memcpy(&bits, bytes_.data() + pos_, 8); break;
      }
    } else {
      for (size_t i = 0; i < count; ++i) bits |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
    }
    pos_ += count;
    return bits;
  }

  // Put together byte by byte, so the result does not depend on the machine's byte order.
  int32_t Int32() {
    if (!Need(4)) return 0;
    const uint8_t* at = bytes_.data() + pos_;
    pos_ += 4;
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
  }

  // A 7-bit variable-length count of at most five bytes, then that many UTF-8 bytes.
  std::string_view LengthPrefixed() {
    uint32_t length = 0;
    // A first byte below 0x80 is the whole length, and at most 127 needs no check against
    // kMaxStringBytes. An exhausted input also takes the long way, where Byte reports it.
    if (pos_ < bytes_.size() && bytes_[pos_] < 0x80) {
      length = bytes_[pos_++];
    } else if (!ReadLongLength(length)) {
      return {};
    }
    if (!Need(length)) return {};
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (!IsValidUtf8(text)) {
      Fail("string is not valid UTF-8");
      return {};
    }
    return text;
  }

  // Each byte gives seven bits, lowest first, and its top bit says that another follows: 0xAC 0x02
  // is 0x2C + (2 << 7) = 44 + 256 = 300. The caller must pass a length of 0, since the bits are
  // or-ed in.
  bool ReadLongLength(uint32_t& length) {
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t part = Byte();
      if (failed()) return false;
      // The fifth byte may add only bits 28 to 30. The mask also covers the continuation bit, so
      // there is never a sixth byte.
      if (shift == 28 && (part & 0xF8) != 0) {
        Fail("string length does not fit 31 bits");
        return false;
      }
      length |= static_cast<uint32_t>(part & 0x7F) << shift;
      if ((part & 0x80) == 0) break;
    }
    if (length > kMaxStringBytes) {
      Fail("string of ", length, " bytes is too long");
      return false;
    }
    return true;
  }

  // Negative ids are accepted; only 0 is refused. The test of failed() comes first because a
  // failed Int32 also returns 0.
  int32_t ObjectId() {
    const int32_t id = Int32();
    if (!failed() && id == 0) Fail("object id 0");
    return id;
  }

  void ReadHeader() {
    recordStart_ = pos_;
    if (Byte() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail("not a stream header");
      return;
    }
    rootId_ = Int32();
    Int32();  // header id: only remoting streams use it
    const int32_t major = Int32();
    const int32_t minor = Int32();
    // Empty input gets this far, since the 0 that Byte returns equals the header's record number;
    // the error kept is then "stream ends early".
    if (failed()) return;
    if (rootId_ == 0) Fail("root id 0");
    if (major != 1 || minor != 0) Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
  }

  void ReadTopLevelRecords() {
    while (!failed()) {
      recordStart_ = pos_;
      const auto record = static_cast<RecordType>(Byte());
      if (failed()) return;
      switch (record) {
        // The only way out without an error: a stream that runs out before its MessageEnd fails in
        // Byte.
        case RecordType::MessageEnd: return;
        case RecordType::BinaryLibrary: ReadLibrary(); break;
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::ClassWithId: ReadClassObject(record, 0); break;
        case RecordType::BinaryObjectString: ReadStringObject(); break;
        default: Fail("record type ", static_cast<int>(record), " is not expected here");
      }
    }
  }

  void ReadLibrary() {
    const int32_t id = ObjectId();
    const std::string_view name = LengthPrefixed();
    if (failed()) return;
    if (stream_.libraries_.size() == kMaxLibraries) return Fail("too many libraries");
    if (stream_.LibraryName(id)) return Fail("library id ", id, " used twice");
    stream_.libraries_.push_back({id, name});
  }

  std::string_view ReadStringObject() {
    const int32_t id = ObjectId();
    const std::string_view text = LengthPrefixed();
    if (failed()) return {};
    // Strings inside members are registered too, so a reference elsewhere in the stream can share
    // their text.
    AddReferent({id, true, text, 0});
    return text;
  }

  void AddReferent(const Referent& referent) {
    // Strings and class objects count towards the same limit. Duplicate ids are not looked for
    // here but in SortReferents.
    if (referents_.size() == kMaxObjects) return Fail("too many objects");
    referents_.push_back(referent);
  }

  // Returns the index of the new object; its member values follow in the stream.
  uint32_t ReadClassObject(RecordType record, size_t depth) {
    const int32_t id = ObjectId();
    // Runs before the new object is registered, so a ClassWithId cannot name itself as the source
    // of its layout.
    const uint32_t layout = record == RecordType::ClassWithId ? ReadMetadataReference() : ReadLayout();
    if (failed()) return 0;
    const auto index = static_cast<uint32_t>(stream_.objects_.size());
    const Stream::Layout shape = stream_.layouts_[layout];  // a copy: nested objects grow the table
    if (stream_.values_.size() + shape.memberCount > kMaxValues) {
      Fail("too many member values");
      return 0;
    }
    const auto firstValue = static_cast<uint32_t>(stream_.values_.size());
    stream_.objects_.push_back({id, layout, firstValue});
    // Registered before its values are read, so that an object nested inside can already reuse
    // this one's layout by id.
    AddReferent({id, false, {}, index});
    // Claims all slots at once to keep an object's values side by side. With three members at 0 to
    // 2, a nested object with two members gets slots 3 and 4.
    stream_.values_.resize(firstValue + shape.memberCount);
    uint32_t i = 0;
    while (i < shape.memberCount && !failed()) {
      // Both pointers are fetched again on each round, because a nested object may have grown the
      // vectors and moved their contents.
      const MemberInfo* members = stream_.MembersOf(shape);
      ValueView* values = stream_.values_.data() + firstValue;
      // A run of primitives reads in place: nothing in it can grow the tables.
      for (; i < shape.memberCount && members[i].type.binary == BinaryType::Primitive; ++i) {
        // A failure does not end this inner loop; the reads that remain give 0 and the outer
        // condition then stops.
        ReadPrimitive(members[i].type.primitive, values[i]);
      }
      if (i == shape.memberCount) break;
      const MemberType type = members[i].type;  // a copy: the value may grow the member table
      const ValueView value = ReadObjectValue(type, depth);
      // Goes through the vector by index, since `values` may dangle after ReadObjectValue.
      stream_.values_[firstValue + i] = value;
      ++i;
    }
    return index;
  }

  uint32_t ReadMetadataReference() {
    const int32_t metadataId = Int32();
    if (failed()) return 0;
    // A linear search, as the referents are still in reading order here. Only objects that began
    // earlier in the stream can be found, and strings are passed over because they have no layout.
    for (const Referent& referent : referents_) {
      if (!referent.isString && referent.id == metadataId) return stream_.objects_[referent.object].layout;
    }
    Fail("ClassWithId refers to unknown object ", metadataId, "");
    return 0;
  }

  uint32_t ReadLayout() {
    if (stream_.layouts_.size() == kMaxClasses) {
      Fail("too many classes");
      return 0;
    }
    // On a match the layout points at the prepared class's own member list, so nothing is added to
    // the stream's member table or counted against kMaxMemberDeclarations.
    if (const PreparedClass* prepared = FindKnown(pos_)) {
      pos_ += prepared->metadata().size();
      stream_.layouts_.push_back({prepared->className(), prepared->libraryId(), 0,
                                  static_cast<uint32_t>(prepared->members().size()), prepared->members().data(), prepared});
      return static_cast<uint32_t>(stream_.layouts_.size() - 1);
    }
    const std::string_view name = LengthPrefixed();
    if (failed()) return 0;
    const int32_t count = Int32();
    if (failed()) return 0;
    if (count < 0 || static_cast<size_t>(count) > kMaxMembers) {
      Fail("member count ", count, " out of range");
      return 0;
    }
    if (stream_.members_.size() + static_cast<size_t>(count) > kMaxMemberDeclarations) {
      Fail("too many member declarations");
      return 0;
    }
    const auto first = static_cast<uint32_t>(stream_.members_.size());
    // Sized in full before the span is taken; the loops below do not grow the table, so the span
    // stays valid.
    stream_.members_.resize(first + static_cast<size_t>(count));
    const std::span<MemberInfo> members(stream_.members_.data() + first, static_cast<size_t>(count));
    // The format stores all names first, then all binary types, then the additional information of
    // each member, hence three passes.
    for (MemberInfo& member : members) member.name = LengthPrefixed();
    for (MemberInfo& member : members) member.type.binary = static_cast<BinaryType>(Byte());
    for (MemberInfo& member : members) ReadAdditionalInfo(member.type);
    const int32_t libraryId = Int32();
    if (failed()) return 0;
    stream_.layouts_.push_back({name, libraryId, first, static_cast<uint32_t>(count), nullptr, nullptr});
    return static_cast<uint32_t>(stream_.layouts_.size() - 1);
  }

  // The known class whose metadata the bytes at `start` repeat exactly (its name's length
  // and first letter sort out the others cheaply).
  const PreparedClass* FindKnown(size_t start) const {
    const size_t remaining = bytes_.size() - start;
    if (remaining < 2) return nullptr;
    const uint8_t* at = bytes_.data() + start;
    for (const PreparedClass* prepared : known_) {
      const std::span<const uint8_t> metadata = prepared->metadata();
      // valid() has to come first: an invalid class has empty metadata, and metadata[0] would be
      // out of range.
      if (!prepared->valid() || metadata.size() > remaining || metadata[0] != at[0] || metadata[1] != at[1]) continue;
      if (std::memcmp(at, metadata.data(), metadata.size()) == 0) return prepared;
    }
    return nullptr;
  }

  void ReadAdditionalInfo(MemberType& type) {
    switch (type.binary) {
      case BinaryType::Primitive:
        type.primitive = static_cast<PrimitiveType>(Byte());
        // Refusing these here guarantees that ReadPrimitive gets a size of 1, 2, 4 or 8.
        if (!failed() && PrimitiveSize(type.primitive) == 0) {
          Fail("primitive type ", static_cast<int>(type.primitive), " is not supported");
        }
        break;
      case BinaryType::String:
      case BinaryType::Object: break;
      case BinaryType::SystemClass: type.className = LengthPrefixed(); break;
      case BinaryType::Class:
        type.className = LengthPrefixed();
        type.libraryId = Int32();
        break;
      default:
        if (!failed()) Fail("member binary type ", static_cast<int>(type.binary), " is not supported");
    }
  }

  void ReadPrimitive(PrimitiveType type, ValueView& value) {
    value.kind_ = ValueKind::Primitive;
    value.primitive_ = type;
    const size_t size = PrimitiveSize(type);
    if constexpr (std::endian::native == std::endian::little) {
      if (bytes_.size() - pos_ >= 8) {  // room for the widest: one unconditional copy
        uint64_t bits = 0;
        std::memcpy(&bits, bytes_.data() + pos_, 8);
        // Drops the bytes that belong to what follows: for size 2 the mask is 0xFFFF. Size 8 is
        // kept apart because a shift by 64 is undefined. Signed values are not sign-extended, so
        // an Int16 of -1 is held as 0xFFFF.
        value.bits_ = size == 8 ? bits : bits & ((uint64_t{1} << (8 * size)) - 1);
        pos_ += size;
      } else {
        value.bits_ = LittleEndian(size);
      }
    } else {
      value.bits_ = LittleEndian(size);
    }
    if (type == PrimitiveType::Boolean && value.bits_ > 1) Fail("Boolean value is neither 0 nor 1");
  }

  // The value of a member of any kind but Primitive: a record of its own.
  ValueView ReadObjectValue(const MemberType& type, size_t depth) {
    ValueView value{};
    recordStart_ = pos_;
    auto record = static_cast<RecordType>(Byte());
    // Library records may stand in front of a member's value; they are taken in until the value's
    // own record comes.
    while (!failed() && record == RecordType::BinaryLibrary) {
      ReadLibrary();
      recordStart_ = pos_;
      record = static_cast<RecordType>(Byte());
    }
    if (failed()) return value;
    const bool objectAllowed = type.binary != BinaryType::String;
    const bool stringAllowed = type.binary == BinaryType::String || type.binary == BinaryType::Object;
    switch (record) {
      case RecordType::ObjectNull: return value;
      case RecordType::MemberReference:
        value.reference_ = true;
        // Holds the target's id, not an index, until ResolveReferences replaces it, since the
        // target may come later in the stream.
        value.object_ = static_cast<uint32_t>(Int32());
        hasReferences_ = true;
        return value;
      case RecordType::BinaryObjectString:
        if (!stringAllowed) break;
        value.kind_ = ValueKind::String;
        value.SetText(ReadStringObject());
        return value;
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::ClassWithId:
        if (!objectAllowed) break;
        // Bounds the recursion between this method and ReadClassObject. A top-level object has
        // depth 0, so with kMaxNesting at 8 the deepest one accepted has depth 7.
        if (depth + 1 >= kMaxNesting) {
          Fail("objects nested too deeply");
          return value;
        }
        value.kind_ = ValueKind::Object;
        value.object_ = ReadClassObject(record, depth + 1);
        return value;
      default: break;
    }
    Fail("record type ", static_cast<int>(record), " cannot be a member value here");
    return value;
  }

  void SortReferents() {
    // Sorting puts equal ids next to each other for the duplicate check and makes the binary
    // search in FindReferent possible.
    std::sort(referents_.begin(), referents_.end(), [](const Referent& a, const Referent& b) { return a.id < b.id; });
    const auto twice = std::adjacent_find(referents_.begin(), referents_.end(),
                                          [](const Referent& a, const Referent& b) { return a.id == b.id; });
    if (twice != referents_.end()) Fail("object id ", twice->id, " used twice");
  }

  const Referent* FindReferent(int32_t id) const {
    const auto found = std::lower_bound(referents_.begin(), referents_.end(), id,
                                        [](const Referent& r, int32_t key) { return r.id < key; });
    return found != referents_.end() && found->id == id ? &*found : nullptr;
  }

  void ResolveReferences() {
    if (failed()) return;
    // Errors from here on concern the stream as a whole, so they report its end rather than the
    // last record.
    recordStart_ = pos_;
    // Needed even without references, because FindRoot searches the sorted list and duplicate ids
    // must be refused.
    SortReferents();
    if (!hasReferences_) return;
    for (ValueView& value : stream_.values_) {
      if (failed()) return;
      if (!value.reference_) continue;
      const auto id = static_cast<int32_t>(value.object_);
      const Referent* target = FindReferent(id);
      if (target == nullptr) return Fail("reference to unknown object ", id, "");
      value.reference_ = false;
      value.kind_ = target->isString ? ValueKind::String : ValueKind::Object;
      value.SetText(target->text);
      // The target may be an object that encloses this value, so resolved values can form a cycle.
      value.object_ = target->object;
    }
  }

  // Runs after all records are read because a library record may follow the class that names it.
  void CheckLibraries() {
    if (failed()) return;
    for (const Stream::Layout& layout : stream_.layouts_) {
      if (!stream_.LibraryName(layout.libraryId)) {
        return Fail("class " + std::string(layout.name) + " names unknown library " + std::to_string(layout.libraryId));
      }
      // The layout's own library was found just above, and its members name no other, so the walk
      // over them can be skipped.
      if (layout.preparedClass != nullptr && layout.preparedClass->membersInOwnLibrary()) continue;
      const MemberInfo* members = stream_.MembersOf(layout);
      for (uint32_t i = 0; i < layout.memberCount; ++i) {
        const MemberType& type = members[i].type;
        if (type.binary == BinaryType::Class && !stream_.LibraryName(type.libraryId)) {
          return Fail("member " + std::string(members[i].name) + " names unknown library " +
                      std::to_string(type.libraryId));
        }
      }
    }
  }

  void FindRoot() {
    if (failed()) return;
    const Referent* root = FindReferent(rootId_);
    // The root may stand anywhere among the records, but a string cannot be one.
    if (root == nullptr || root->isString) return Fail("root object ", rootId_, " is not a class object");
    stream_.rootIndex_ = root->object;
  }

  std::span<const uint8_t> bytes_;
  std::span<const PreparedClass* const> known_;
  size_t pos_ = 0;
  size_t recordStart_ = 0;
  std::string error_;
  int32_t rootId_ = 0;
  // Lets ResolveReferences skip its walk over the values when no MemberReference was read.
  bool hasReferences_ = false;
  std::vector<Referent>& referents_;
  Stream& stream_;
};

Result<Stream> ReadStream(std::span<const uint8_t> bytes, std::span<const PreparedClass* const> known) {
  StreamDecoder decoder;
  if (auto read = decoder.Read(bytes, known); !read) return read.error();
  // The tables leave with the result, but the input bytes they point into still belong to the
  // caller.
  return std::move(decoder.stream_);
}

StreamDecoder::StreamDecoder() : referents_(std::make_unique<std::vector<StreamReferent>>()) {
  referents_->reserve(8);
}

StreamDecoder::~StreamDecoder() = default;

Result<const Stream*> StreamDecoder::Read(std::span<const uint8_t> bytes, std::span<const PreparedClass* const> known) {
  std::string error;
  if (!StreamReader(bytes, known, stream_, *referents_).Read(&error)) return Error(std::move(error));
  // Points at the decoder's own stream, which the next Read empties and refills, even if that read
  // fails.
  return &stream_;
}

}  // namespace engine::nrbf
