/*
 * Streams are put together byte by byte with StreamBytes, or written by StreamWriter, and given to
 * ReadStream, which yields either a graph of objects or an error with a message. A good stream is
 * checked by walking from the root through its values, where a nested object is reached by its
 * index in the result. The bad ones are each prefix of a good stream and a table of labelled
 * malformed cases, and they must be refused with a message.
 */
#include "platform/nrbf/stream_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/nrbf/stream_bytes.h"
#include "platform/nrbf/stream_writer.h"

namespace engine::nrbf {
namespace {

constexpr std::string_view kLibrary = "Sample, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A class Sample { string name; int count; float speed; bool on; Kind kind; }, as a
// foreign writer would put it, up to (not including) its member values.
StreamBytes SampleClassRecord(int32_t libraryId = 2) {
  StreamBytes b;
  // Id 1 is the root id the header announces. After the five names come five type codes: 1 a
  // string, 0 a primitive, 4 a class. Extra details follow just for the types that need them: 8,
  // 11 and 1 for the Int32, Single and Boolean, then the name and library of Kind. The last number
  // is the library of Sample itself.
  b.Header().Library(libraryId, kLibrary)
      .Byte(5).Int32(1).Text("Sample").Int32(5)
      .Text("name").Text("count").Text("speed").Text("on").Text("kind")
      .Bytes({1, 0, 0, 0, 4}).Bytes({8, 11, 1}).Text("Kind").Int32(libraryId)
      .Int32(libraryId);
  return b;
}

std::vector<uint8_t> SampleStream() {
  // Values follow in member order, the primitives without any tag. The name has 7 characters but
  // 10 bytes in UTF-8, so a reader that counted characters would lose its place.
  return SampleClassRecord().ObjectString(3, "naïve ☃").Int32(42).Single(-0.25f).Byte(1).Enum(-4, "Kind", 2, 5).End().bytes;
}

TEST(StreamReader, ReadsClassesPrimitivesStringsAndEnums) {
  std::vector<uint8_t> bytes = SampleStream();
  const size_t length = bytes.size();
  bytes.resize(1024, 0);  // what follows MessageEnd is ignored
  const auto read = ReadStream(bytes);
  ASSERT_TRUE(read) << read.error().message();
  // The size is that of the stream proper, taken before the padding was added.
  EXPECT_EQ(read->size(), length);
  const ObjectView root = read->root();
  EXPECT_EQ(root.id(), 1);
  EXPECT_EQ(root.className(), "Sample");
  EXPECT_EQ(root.libraryName(), kLibrary);
  ASSERT_EQ(root.memberCount(), 5u);
  EXPECT_EQ(root.member(0).name, "name");
  EXPECT_EQ(root.value(0).kind(), ValueKind::String);
  EXPECT_EQ(root.value(0).text(), "naïve ☃");
  EXPECT_EQ(root.value(1).AsInt32(), 42);
  EXPECT_EQ(root.value(2).AsSingle(), -0.25f);
  EXPECT_TRUE(root.value(3).AsBoolean());
  EXPECT_EQ(root.member(4).type.className, "Kind");
  // An enum is an object of its own, so the member holds an index into the result, which is not
  // the stream's id of -4.
  ASSERT_EQ(root.value(4).kind(), ValueKind::Object);
  const ObjectView kind = read->object(root.value(4).objectIndex());
  EXPECT_EQ(kind.className(), "Kind");
  EXPECT_EQ(kind.member(0).name, "value__");
  EXPECT_EQ(kind.value(0).AsInt32(), 5);
  EXPECT_EQ(root.FindMember("on"), 3u);
  EXPECT_EQ(root.FindMember("off"), ObjectView::kNoMember);
}

TEST(StreamReader, ReadsWhatTheWriterWrites) {
  const std::array<MemberInfo, 4> members{{{"a", MemberType::OfString()},
                                           {"b", MemberType::OfString()},
                                           {"k", MemberType::OfClass("Kind", 2)},
                                           {"j", MemberType::OfClass("Kind", 2)}}};
  std::vector<uint8_t> buffer(256, 0);
  StreamWriter writer(buffer);
  writer.WriteLibrary(kLibrary);
  writer.BeginClass("Twice", 2, members);
  const int32_t shared = writer.WriteString("same");
  // Writes the id of the first string instead of its text; the reader must present it as an
  // ordinary string.
  writer.WriteReference(shared);
  writer.WriteEnum("Kind", 2, 1);
  // The second Kind leans on the first one's description, so its class name and members have to be
  // found through the earlier record.
  writer.WriteEnum("Kind", 2, 2);  // ClassWithId
  ASSERT_TRUE(writer.Finish()) << writer.error();
  // The whole 256-byte buffer goes in, unused tail included.
  const auto read = ReadStream(buffer);
  ASSERT_TRUE(read) << read.error().message();
  const ObjectView root = read->root();
  EXPECT_EQ(root.value(1).kind(), ValueKind::String);
  EXPECT_EQ(root.value(1).text(), "same");
  const ObjectView second = read->object(root.value(3).objectIndex());
  EXPECT_EQ(second.className(), "Kind");
  EXPECT_EQ(second.value(0).AsInt32(), 2);
}

TEST(StreamReader, ResolvesReferencesNullsAndLateLibraries) {
  StreamBytes b;
  // Member k names library 9, which is declared only later, between the member values. The reader
  // therefore cannot reject an unknown library at the moment it reads the type.
  b.Header()
      .Library(7, kLibrary)
      .Byte(5).Int32(1).Text("Refs").Int32(4).Text("a").Text("b").Text("c").Text("k")
      .Bytes({1, 1, 1, 4}).Text("Kind").Int32(9).Int32(7)
      .ObjectString(20, "first")
      .Reference(20)  // back to a string already read
      .Reference(30)  // forward, to a string that follows the root
      .Library(9, "Other")  // a library may precede the object that needs it
      .Enum(-5, "Kind", 9, 3)
      .ObjectString(30, "later")
      .End();
  const auto read = ReadStream(b.bytes);
  ASSERT_TRUE(read) << read.error().message();
  const ObjectView root = read->root();
  EXPECT_EQ(root.value(0).text(), "first");
  EXPECT_EQ(root.value(1).text(), "first");
  // Can be resolved only once string 30 has been read, after the root is complete.
  EXPECT_EQ(root.value(2).text(), "later");
  EXPECT_EQ(read->object(root.value(3).objectIndex()).libraryName(), "Other");

  StreamBytes nulls;
  // A null record stands where the string record would be, and is accepted for a string member.
  nulls.Header().Library(2, kLibrary).Byte(5).Int32(1).Text("N").Int32(1).Text("s").Byte(1).Int32(2).Null().End();
  const auto readNull = ReadStream(nulls.bytes);
  ASSERT_TRUE(readNull) << readNull.error().message();
  EXPECT_EQ(readNull->root().value(0).kind(), ValueKind::Null);
}

TEST(StreamReader, EveryTruncationIsRefused) {
  const std::vector<uint8_t> bytes = SampleStream();
  // Runs from the empty prefix to the one that lacks just the final end byte, so even a stream
  // with all its values is refused without its end.
  for (size_t length = 0; length < bytes.size(); ++length) {
    const auto read = ReadStream(std::span(bytes).first(length));
    ASSERT_FALSE(read) << "prefix of " << length << " bytes";
    EXPECT_FALSE(read.error().message().empty());
  }
}

// The label is printed when a case is wrongly accepted.
struct Malformed {
  const char* what;
  std::vector<uint8_t> bytes;
};

std::vector<Malformed> MalformedStreams() {
  const auto sample = [] { return SampleClassRecord(); };
  // Appends valid values for the sample's members but no end byte. The builder calls return a
  // reference to the parameter; the lambda's deduced return type makes a copy of it, so nothing
  // dangles.
  const auto values = [](StreamBytes b) { return b.ObjectString(3, "n").Int32(1).Single(1).Byte(0).Enum(-4, "Kind", 2, 0); };
  std::vector<Malformed> cases;
  // A zero first byte does announce a header, but the root id and version numbers after it are
  // zero too.
  cases.push_back({"all zero", std::vector<uint8_t>(1024, 0)});
  cases.push_back({"not a header", StreamBytes().Byte(12).Int32(1).Int32(-1).Int32(1).Int32(0).End().bytes});
  cases.push_back({"version 2.0", StreamBytes().Byte(0).Int32(1).Int32(-1).Int32(2).Int32(0).End().bytes});
  cases.push_back({"root id 0", StreamBytes().Header(0).End().bytes});
  cases.push_back({"no root object", StreamBytes().Header().Library(2, kLibrary).End().bytes});
  // The announced root id does exist, but it belongs to something that is not a class.
  cases.push_back({"root is a string", StreamBytes().Header().ObjectString(1, "x").End().bytes});
  cases.push_back({"unknown record type", StreamBytes().Header().Byte(99).End().bytes});
  cases.push_back({"array record", StreamBytes().Header().Byte(15).Int32(2).Int32(1).Byte(8).Int32(0).End().bytes});
  cases.push_back({"system class record", StreamBytes().Header().Byte(4).Int32(1).Text("System.X").Int32(0).End().bytes});
  cases.push_back({"no MessageEnd", values(sample()).bytes});
  // Five groups of 7 bits already cover 32 bits, so a length that goes on to a sixth byte is
  // refused.
  cases.push_back({"string length of six bytes",
                   StreamBytes().Header().Byte(12).Int32(2).Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).End().bytes});
  // Four full groups give 28 bits and 0x0F adds four more, which makes 0xFFFFFFFF, beyond a signed
  // 32-bit length.
  cases.push_back({"string length over 31 bits",
                   StreamBytes().Header().Byte(12).Int32(2).Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).End().bytes});
  // The length says 127 bytes, and one follows.
  cases.push_back({"string longer than the stream", StreamBytes().Header().Byte(12).Int32(2).Bytes({0x7F, 'a'}).bytes});
  // 0xC3 opens a two-byte character, but 0x28 is not a continuation byte.
  cases.push_back({"invalid UTF-8", StreamBytes().Header().Library(2, "\xC3\x28").End().bytes});
  cases.push_back({"negative member count",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(-1).Int32(2).End().bytes});
  // A single byte follows the count, so the names of 2147483647 members cannot be there.
  cases.push_back({"huge member count",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(0x7FFFFFFF).End().bytes});
  cases.push_back({"unknown binary type",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("m").Byte(9).Int32(2).Byte(0).End().bytes});
  // Well formed as the format goes, with an array of Int32 as the member, but the reader does not
  // take arrays.
  cases.push_back({"array member type",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("m").Byte(7).Byte(8).Int32(2).Null().End().bytes});
  cases.push_back({"Decimal primitive",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("m").Byte(0).Byte(5).Int32(2).Text("1").End().bytes});
  cases.push_back({"Boolean 2",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("m").Byte(0).Byte(1).Int32(2).Byte(2).End().bytes});
  cases.push_back({"class of an unknown library",
                   StreamBytes().Header().Byte(5).Int32(1).Text("C").Int32(0).Int32(2).End().bytes});
  {
    StreamBytes b;
    // The Kind object itself is in library 2, which exists; the member's declared type points to
    // library 8, which is not declared anywhere in the stream.
    b.Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("k").Byte(4).Text("Kind").Int32(8).Int32(2)
        .Enum(-3, "Kind", 2, 0).End();
    cases.push_back({"member of an unknown library", b.bytes});
  }
  cases.push_back({"reference to nothing",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("s").Byte(1).Int32(2).Reference(44).End().bytes});
  // The string claims id 1, which the class around it already holds.
  cases.push_back({"id used twice",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("s").Byte(1).Int32(2).ObjectString(1, "x").End().bytes});
  cases.push_back({"library id used twice", StreamBytes().Header().Library(2, "L").Library(2, "M").End().bytes});
  cases.push_back({"object id 0",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("s").Byte(1).Int32(2).ObjectString(0, "x").End().bytes});
  cases.push_back({"class where a string belongs",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("s").Byte(1).Int32(2).Enum(-3, "K", 2, 0).End().bytes});
  cases.push_back({"string where a class belongs",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("k").Byte(4).Text("K").Int32(2).Int32(2).ObjectString(3, "x").End().bytes});
  // Points to object 5 for its class description, and there is no such object.
  cases.push_back({"ClassWithId without metadata",
                   StreamBytes().Header().Library(2, "L").Byte(1).Int32(1).Int32(5).End().bytes});
  cases.push_back({"null run in a class",
                   StreamBytes().Header().Library(2, "L").Byte(5).Int32(1).Text("C").Int32(1).Text("s").Byte(1).Int32(2).Bytes({13, 1}).End().bytes});
  {
    // Each object holds the next in its one member, deeper than the bound allows.
    StreamBytes b;
    b.Header().Library(2, "L");
    for (int depth = 0; depth < 12; ++depth) {
      // Type code 2 admits any object, so the next record is the value of this one's member. Ids
      // run 1, -3, -4 down to -13, all distinct, which leaves the depth of twelve as the fault.
      b.Byte(5).Int32(depth == 0 ? 1 : -(depth + 2)).Text("Node").Int32(1).Text("next").Byte(2).Int32(2);
    }
    // One null is enough: it fills the innermost member, and that completes all the objects around
    // it.
    b.Null().End();
    cases.push_back({"nested too deeply", b.bytes});
  }
  {
    StreamBytes b;
    b.Header().Library(2, "L");
    // Ids 10 to 309 are distinct and the root after them is valid, so the number of objects is
    // what must be refused.
    for (int i = 0; i < 300; ++i) b.ObjectString(10 + i, "");
    b.Byte(5).Int32(1).Text("C").Int32(0).Int32(2).End();
    cases.push_back({"too many objects", b.bytes});
  }
  return cases;
}

TEST(StreamReader, RefusesMalformedStreams) {
  for (const Malformed& c : MalformedStreams()) {
    const auto read = ReadStream(c.bytes);
    // Ends the test at the first stream accepted, since there would be no error to read.
    ASSERT_FALSE(read) << c.what;
    EXPECT_FALSE(read.error().message().empty()) << c.what;
  }
}

TEST(StreamReader, ErrorsNameTheOffset) {
  const auto read = ReadStream(StreamBytes().Header().Byte(99).bytes);
  ASSERT_FALSE(read);
  // The header takes one type byte and four 4-byte numbers, 1 + 16 = 17 bytes at offsets 0 to 16,
  // so the bad record type sits at offset 17.
  EXPECT_EQ(read.error().message(), "byte 17: record type 99 is not expected here");
}

}  // namespace
}  // namespace engine::nrbf
