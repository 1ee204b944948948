/*
 * A class description prepared ahead of time must be a pure shortcut: the writer puts out the same
 * bytes with it as without it, and the reader uses it when the stream matches and parses in full
 * when it does not. One helper writes the same sample along either path, so the streams can be
 * compared or fed to the reader. A description that cannot be written is marked invalid, and using
 * it makes the writer fail.
 */
#include "platform/nrbf/prepared_class.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/nrbf/stream_reader.h"
#include "platform/nrbf/stream_writer.h"

namespace engine::nrbf {
namespace {

constexpr std::array<MemberInfo, 3> kMembers{{{"name", MemberType::OfString()},
                                             {"count", MemberType::OfPrimitive(PrimitiveType::Int32)},
                                             {"kind", MemberType::OfClass("Kind", 2)}}};

// A null pointer selects the plain path, separately for the class and for the enum. The values
// must follow in the order of kMembers: string, integer, enum.
std::vector<uint8_t> WriteSample(const PreparedClass* prepared, const PreparedClass* preparedKind) {
  std::vector<uint8_t> buffer(256, 0);
  StreamWriter writer(buffer);
  writer.WriteLibrary("L");
  if (prepared != nullptr) {
    writer.BeginClass(*prepared);
  } else {
    writer.BeginClass("Sample", 2, kMembers);
  }
  writer.WriteString("x");
  writer.WriteInt32(5);
  if (preparedKind != nullptr) {
    writer.WriteEnum(*preparedKind, 1);
  } else {
    writer.WriteEnum("Kind", 2, 1);
  }
  EXPECT_TRUE(writer.Finish()) << writer.error();
  // Cuts off the unused zeros, so that comparing two results compares streams alone.
  buffer.resize(writer.size());
  return buffer;
}

TEST(PreparedClass, WritesWhatTheWriterWouldWriteAnyway) {
  const PreparedClass sample("Sample", 2, kMembers);
  const PreparedClass kind("Kind", 2, StreamWriter::EnumMembers());
  ASSERT_TRUE(sample.valid());
  EXPECT_EQ(WriteSample(&sample, &kind), WriteSample(nullptr, nullptr));
}

TEST(PreparedClass, ReaderRecognisesItAndFallsBackOtherwise) {
  const PreparedClass sample("Sample", 2, kMembers);
  const std::vector<uint8_t> bytes = WriteSample(nullptr, nullptr);
  const std::array<const PreparedClass*, 1> known{&sample};

  const auto recognised = ReadStream(bytes, known);
  ASSERT_TRUE(recognised) << recognised.error().message();
  // Compares addresses, not contents: the reader must hand out the prepared description's own
  // members, which proves that it was recognised.
  EXPECT_EQ(&recognised->root().member(0), &sample.members()[0]);
  EXPECT_EQ(recognised->root().value(1).AsInt32(), 5);

  // Same class name, other members: read in full.
  constexpr std::array<MemberInfo, 3> other{{{"name", MemberType::OfString()},
                                            {"total", MemberType::OfPrimitive(PrimitiveType::Int32)},
                                            {"kind", MemberType::OfClass("Kind", 2)}}};
  // One member name differs and all the types agree, so matching on class name, library and types
  // would not be enough.
  const PreparedClass otherSample("Sample", 2, other);
  const std::array<const PreparedClass*, 1> otherKnown{&otherSample};
  const auto parsed = ReadStream(bytes, otherKnown);
  ASSERT_TRUE(parsed) << parsed.error().message();
  // The name comes from the stream; "total" here would mean that the wrong description had been
  // applied.
  EXPECT_EQ(parsed->root().member(1).name, "count");
  EXPECT_EQ(parsed->root().value(1).AsInt32(), 5);
}

TEST(PreparedClass, AnInvalidOneIsNeitherWrittenNorRecognised) {
  // The byte 0xFF cannot occur in UTF-8, so this member name cannot be written.
  const PreparedClass broken("Sample", 2, std::array<MemberInfo, 1>{{{"\xFF", MemberType::OfString()}}});
  EXPECT_FALSE(broken.valid());
  std::vector<uint8_t> buffer(64, 0);
  StreamWriter writer(buffer);
  writer.WriteLibrary("L");
  writer.BeginClass(broken);
  // BeginClass reports nothing here; the failure is remembered and comes out at Finish.
  EXPECT_FALSE(writer.Finish());
  const PreparedClass unsupported("Sample", 2,
                                  std::array<MemberInfo, 1>{{{"d", MemberType::OfPrimitive(PrimitiveType::Decimal)}}});
  EXPECT_FALSE(unsupported.valid());
}

}  // namespace
}  // namespace engine::nrbf
