/*
 * Checks StreamWriter, which writes one root class and its values as an NRBF stream into a
 * caller's fixed buffer. The calls run in a set order: library, class with its member list, one
 * value per member in that order, then Finish. Expected bytes are assembled separately through
 * StreamBytes. In the failure tests the write calls go unchecked, and the failure is read from
 * Finish and error().
 */
#include "platform/nrbf/stream_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/nrbf/stream_bytes.h"

namespace engine::nrbf {
namespace {

constexpr std::string_view kLibrary = "Sample, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Valid only for a stream that fitted: after an overflow size() exceeds the buffer, and the end
// iterator would lie outside it.
std::vector<uint8_t> Written(const std::vector<uint8_t>& buffer, const StreamWriter& writer) {
  return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(writer.size())};
}

TEST(StreamWriter, WritesTheFormatByteForByte) {
  const std::array<MemberInfo, 5> members{{
      {"name", MemberType::OfString()},
      {"count", MemberType::OfPrimitive(PrimitiveType::Int32)},
      {"speed", MemberType::OfPrimitive(PrimitiveType::Single)},
      {"on", MemberType::OfPrimitive(PrimitiveType::Boolean)},
      {"kind", MemberType::OfClass("Kind", 2)},
  }};
  // A non-zero fill lets the byte after the stream show whether the writer touched it.
  std::vector<uint8_t> buffer(256, 0xEE);
  StreamWriter writer(buffer);
  // The root class has id 1 although it comes second, so the library gets 2. The string then takes
  // 3 and the enum 4, stored negated as -4.
  ASSERT_EQ(writer.WriteLibrary(kLibrary), 2);
  EXPECT_EQ(writer.BeginClass("Sample", 2, members), 1);
  EXPECT_EQ(writer.WriteString("héllo"), 3);
  // Primitive members follow as bare values, without the record byte and id that the string and
  // the enum carry.
  writer.WriteInt32(-2);
  writer.WriteSingle(1.5f);
  writer.WriteBoolean(true);
  writer.WriteEnum("Kind", 2, 7);
  ASSERT_TRUE(writer.Finish()) << writer.error();

  StreamBytes expected;
  expected.Header()
      .Library(2, kLibrary)
      .Byte(5).Int32(1).Text("Sample").Int32(5)
      .Text("name").Text("count").Text("speed").Text("on").Text("kind")
      .Bytes({1, 0, 0, 0, 4})           // String, Primitive ×3, Class
      .Bytes({8, 11, 1}).Text("Kind").Int32(2)  // Int32, Single, Boolean, then the class and its library
      .Int32(2)                          // the class's library
      .ObjectString(3, "héllo")
      .Int32(-2)
      .Single(1.5f)
      .Byte(1)
      .Enum(-4, "Kind", 2, 7)
      .End();
  EXPECT_EQ(Written(buffer, writer), expected.bytes);
  EXPECT_EQ(buffer[writer.size()], 0xEE) << "nothing written past the stream";
}

TEST(StreamWriter, RepeatedClassIsWrittenAsClassWithId) {
  // Two members of one class let the second value point back to the first one's layout instead of
  // repeating it.
  const std::array<MemberInfo, 2> members{{{"a", MemberType::OfClass("Kind", 2)}, {"b", MemberType::OfClass("Kind", 2)}}};
  std::vector<uint8_t> buffer(256, 0);
  StreamWriter writer(buffer);
  writer.WriteLibrary(kLibrary);
  writer.BeginClass("Pair", 2, members);
  writer.WriteEnum("Kind", 2, 1);
  writer.WriteEnum("Kind", 2, 2);
  ASSERT_TRUE(writer.Finish()) << writer.error();

  StreamBytes expected;
  expected.Header().Library(2, kLibrary)
      .Byte(5).Int32(1).Text("Pair").Int32(2).Text("a").Text("b").Bytes({4, 4})
      .Text("Kind").Int32(2).Text("Kind").Int32(2).Int32(2)
      .Enum(-3, "Kind", 2, 1)
      .Byte(1).Int32(-4).Int32(-3).Int32(2)  // ClassWithId: id, metadata id, then the value
      .End();
  EXPECT_EQ(Written(buffer, writer), expected.bytes);
}

TEST(StreamWriter, LongStringsGetAMultiByteLength) {
  const std::array<MemberInfo, 1> members{{{"text", MemberType::OfString()}}};
  const std::string text(300, 'x');
  std::vector<uint8_t> buffer(512, 0);
  StreamWriter writer(buffer);
  writer.WriteLibrary("L");
  writer.BeginClass("C", 2, members);
  writer.WriteString(text);
  ASSERT_TRUE(writer.Finish());
  // Past this prefix come 26 bytes before the string's length: class record byte, id, name, member
  // count, member name, member type and library id (1+4+2+4+5+1+4), then the string's record byte
  // and id (1+4).
  const std::vector<uint8_t> prefix = StreamBytes().Header().Library(2, "L").bytes;
  // 300 = 0b10_0101100: low seven bits with the continuation bit, then the rest.
  const size_t lengthAt = prefix.size() + 1 + 4 + 2 + 4 + 5 + 1 + 4 + 1 + 4;
  EXPECT_EQ(buffer[lengthAt], 0xAC);
  EXPECT_EQ(buffer[lengthAt + 1], 0x02);
}

TEST(StreamWriter, OverflowNeverWritesPastTheBufferAndCountsTheNeed) {
  const std::array<MemberInfo, 1> members{{{"text", MemberType::OfString()}}};
  std::vector<uint8_t> storage(80, 0xEE);
  // The writer sees 64 of the 80 bytes, and the other 16 show any overrun. The library record
  // alone needs 67: record byte, id, length byte and 61 characters.
  StreamWriter writer(std::span<uint8_t>(storage).first(64));
  writer.WriteLibrary(kLibrary);
  writer.BeginClass("C", 2, members);
  writer.WriteString(std::string(100, 'x'));
  EXPECT_FALSE(writer.Finish());
  EXPECT_FALSE(writer.ok());
  EXPECT_NE(writer.error().find("needs"), std::string::npos) << writer.error();
  EXPECT_GT(writer.size(), 64u);
  for (size_t i = 64; i < storage.size(); ++i) ASSERT_EQ(storage[i], 0xEE) << i;
}

TEST(StreamWriter, RefusesValuesThatDoNotFitTheMembers) {
  const std::array<MemberInfo, 2> members{{{"n", MemberType::OfPrimitive(PrimitiveType::Int32)},
                                           {"s", MemberType::OfString()}}};
  struct Case {
    const char* what;
    void (*write)(StreamWriter&);
  };
  // Cases aimed at the string member first write a valid integer. The stream left open contains no
  // wrong call, so it is Finish that has to notice the missing string.
  const Case cases[] = {
      {"float into Int32", [](StreamWriter& w) { w.WriteSingle(1); }},
      {"string into Int32", [](StreamWriter& w) { w.WriteString("x"); }},
      {"null into Int32", [](StreamWriter& w) { w.WriteNull(); }},
      {"enum into Int32", [](StreamWriter& w) { w.WriteEnum("E", 2, 1); }},
      {"int into String", [](StreamWriter& w) { w.WriteInt32(1); w.WriteInt32(2); }},
      {"invalid UTF-8", [](StreamWriter& w) { w.WriteInt32(1); w.WriteString("\xC3"); }},
      {"stream left open", [](StreamWriter& w) { w.WriteInt32(1); }},
      {"value after the root", [](StreamWriter& w) { w.WriteInt32(1); w.WriteNull(); w.WriteInt32(3); }},
      {"library where a primitive belongs", [](StreamWriter& w) { w.WriteLibrary("M"); }},
  };
  // A new writer per case keeps one case's error from satisfying the next.
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(256, 0);
    StreamWriter writer(buffer);
    writer.WriteLibrary("L");
    writer.BeginClass("C", 2, members);
    c.write(writer);
    EXPECT_FALSE(writer.Finish()) << c.what;
    EXPECT_FALSE(writer.error().empty()) << c.what;
  }
}

}  // namespace
}  // namespace engine::nrbf
