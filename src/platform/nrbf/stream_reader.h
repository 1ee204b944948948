#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/result.h"
#include "platform/nrbf/nrbf_types.h"
#include "platform/nrbf/prepared_class.h"

namespace engine::nrbf {

class Stream;
class StreamDecoder;
class StreamReader;
struct StreamReferent;

enum class ValueKind : uint8_t { Null, Primitive, String, Object };

// One member's value. Strings and names are views into the bytes that were read.
class ValueView {
 public:
  ValueKind kind() const { return kind_; }
  PrimitiveType primitiveType() const { return primitive_; }
  // The raw little-endian bits of a primitive (a float or double as its bit pattern).
  uint64_t bits() const { return bits_; }
  bool AsBoolean() const { return bits_ != 0; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits_)); }
  float AsSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(bits_)); }
  std::string_view text() const { return {text_, textSize_}; }
  // Index of the object, for Stream::object().
  uint32_t objectIndex() const { return object_; }

 private:
  friend class StreamReader;
  friend class Stream;
  void SetText(std::string_view text) {
    text_ = text.data();
    textSize_ = static_cast<uint32_t>(text.size());
  }

  // Plain data, so that a stream makes room for a record's values with one zeroing: a
  // zeroed value is a null one. Declare values with {}.
  ValueKind kind_;
  PrimitiveType primitive_;
  bool reference_;  // until resolved: `object_` holds the id referred to
  uint32_t textSize_;
  uint64_t bits_;
  const char* text_;
  uint32_t object_;
};
static_assert(std::is_trivially_default_constructible_v<ValueView>);

class ObjectView {
 public:
  ObjectView(const Stream& stream, uint32_t index);

  static constexpr size_t kNoMember = static_cast<size_t>(-1);

  int32_t id() const;
  std::string_view className() const;
  int32_t libraryId() const;
  // The known class whose metadata the object's class record repeated byte for byte; null
  // for a class the stream described in its own way.
  const PreparedClass* preparedClass() const;
  // The name of the object's library; every library id of a read stream resolves.
  std::string_view libraryName() const;
  size_t memberCount() const;
  const MemberInfo& member(size_t i) const;
  const ValueView& value(size_t i) const;
  // The index of the member of that name, looked for at `hint` first (streams keep
  // declaration order); kNoMember when there is none.
  size_t FindMember(std::string_view name, size_t hint = 0) const;

 private:
  const Stream* stream_;
  const MemberInfo* members_;
  const ValueView* values_;
  uint32_t index_;
  uint32_t memberCount_;
};

// A stream as read: its libraries, class layouts, objects and member values, with every
// member reference resolved. Views point into the bytes that were read, which must outlive
// the stream. References may make the object graph cyclic: walk it with a depth bound.
class Stream {
 public:
  Stream();
  ObjectView root() const { return {*this, rootIndex_}; }
  ObjectView object(uint32_t index) const { return {*this, index}; }
  size_t objectCount() const { return objects_.size(); }
  std::optional<std::string_view> LibraryName(int32_t libraryId) const;
  // Bytes from the header up to and including MessageEnd.
  size_t size() const { return size_; }

 private:
  friend class StreamReader;
  friend class StreamDecoder;
  friend class ObjectView;

  void Reset();

  struct Library {
    int32_t id;
    std::string_view name;
  };
  struct Layout {
    std::string_view name;
    int32_t libraryId;
    uint32_t firstMember;
    uint32_t memberCount;
    const MemberInfo* prepared;  // the members of a recognised prepared class, else null
    const PreparedClass* preparedClass;  // that class
  };

  const MemberInfo* MembersOf(const Layout& layout) const {
    return layout.prepared != nullptr ? layout.prepared : members_.data() + layout.firstMember;
  }
  struct Object {
    int32_t id;
    uint32_t layout;
    uint32_t firstValue;
  };

  std::vector<Library> libraries_;
  std::vector<Layout> layouts_;
  std::vector<MemberInfo> members_;
  std::vector<Object> objects_;
  std::vector<ValueView> values_;
  uint32_t rootIndex_ = 0;
  size_t size_ = 0;
};

inline ObjectView::ObjectView(const Stream& stream, uint32_t index)
    : stream_(&stream),
      members_(stream.MembersOf(stream.layouts_[stream.objects_[index].layout])),
      values_(stream.values_.data() + stream.objects_[index].firstValue),
      index_(index),
      memberCount_(stream.layouts_[stream.objects_[index].layout].memberCount) {}

inline size_t ObjectView::memberCount() const { return memberCount_; }
inline const PreparedClass* ObjectView::preparedClass() const {
  return stream_->layouts_[stream_->objects_[index_].layout].preparedClass;
}
inline const MemberInfo& ObjectView::member(size_t i) const { return members_[i]; }
inline const ValueView& ObjectView::value(size_t i) const { return values_[i]; }

inline size_t ObjectView::FindMember(std::string_view name, size_t hint) const {
  // The names of a recognised prepared class are often the very strings asked for.
  if (hint < memberCount_ && members_[hint].name.data() == name.data() && members_[hint].name.size() == name.size()) {
    return hint;
  }
  if (hint < memberCount_ && members_[hint].name == name) return hint;
  for (size_t i = 0; i < memberCount_; ++i) {
    if (members_[i].name == name) return i;
  }
  return kNoMember;
}

// Reads one stream from the front of `bytes`; whatever follows its MessageEnd is ignored.
// Refuses, with a reason that names the byte offset, anything malformed or truncated, any
// record kind outside header, BinaryLibrary, ClassWithMembersAndTypes, ClassWithId,
// BinaryObjectString, MemberReference, ObjectNull and MessageEnd, primitives other than the
// fixed-size numbers and Boolean, text that is not UTF-8, and streams beyond the bounds of
// nrbf_types.h. Never reads outside `bytes`.
//
// A class record whose metadata is byte for byte that of one of the `known` classes takes
// that class's member list as it is (the classes must outlive the stream); any other is
// read in full.
Result<Stream> ReadStream(std::span<const uint8_t> bytes, std::span<const PreparedClass* const> known = {});

// Reads stream after stream into the same storage, as ReadStream does: once it has seen a few,
// reading one allocates nothing (a failure's reason still may).
class StreamDecoder {
 public:
  StreamDecoder();
  ~StreamDecoder();
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  // The stream at the front of `bytes`, valid until the next Read, or why the bytes are no
  // stream.
  Result<const Stream*> Read(std::span<const uint8_t> bytes, std::span<const PreparedClass* const> known);

 private:
  friend Result<Stream> ReadStream(std::span<const uint8_t>, std::span<const PreparedClass* const>);
  Stream stream_;
  std::unique_ptr<std::vector<StreamReferent>> referents_;
};

}  // namespace engine::nrbf
