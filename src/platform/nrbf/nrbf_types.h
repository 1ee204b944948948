#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The vocabulary of the MS-NRBF binary object stream: record kinds, member binary types and
// primitive types, with their fixed numbers, and the bounds every reader and writer keeps.
namespace engine::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  None = 0,  // not a primitive member
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Size in bytes of a fixed-size primitive this serializer reads and writes; 0 for the kinds
// it does not handle (Char, Decimal, TimeSpan, DateTime, Null, String).
constexpr size_t PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double: return 8;
    default: return 0;
  }
}

// The one member of an enumeration's boxed value.
inline constexpr std::string_view kEnumValueMember = "value__";

// Bounds that keep a hostile stream from costing much memory or time. Streams of the game
// stay far below every one of them.
inline constexpr size_t kMaxMembers = 64;        // members of one class
inline constexpr size_t kMaxNesting = 8;         // objects written inside members
inline constexpr size_t kMaxObjects = 256;       // class objects and strings in one stream
inline constexpr size_t kMaxClasses = 64;        // distinct class layouts in one stream
inline constexpr size_t kMaxLibraries = 16;      // library records in one stream
inline constexpr size_t kMaxValues = 1024;       // member values in one stream
inline constexpr size_t kMaxMemberDeclarations = 1024;  // members of all classes of one stream
inline constexpr size_t kMaxStringBytes = 65536; // one length-prefixed string

// The declared type of one member: its binary type plus the additional information the
// format attaches to it (a primitive type, or a class name with its library).
struct MemberType {
  BinaryType binary = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::None;
  std::string_view className;  // Class and SystemClass members
  int32_t libraryId = 0;       // Class members

  static constexpr MemberType OfPrimitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, 0}; }
  static constexpr MemberType OfString() { return {BinaryType::String, PrimitiveType::None, {}, 0}; }
  static constexpr MemberType OfClass(std::string_view name, int32_t library) {
    return {BinaryType::Class, PrimitiveType::None, name, library};
  }
};

struct MemberInfo {
  std::string_view name;
  MemberType type;
};

}  // namespace engine::nrbf
