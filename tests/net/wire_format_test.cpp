/*
 * Pins down how a message record becomes a 1024-byte buffer and how a buffer becomes a record
 * again. Expected streams are laid out by hand, so the encoder and decoder are not merely checked
 * against each other. Refusals are tested with streams that differ from a good one in one respect,
 * and with records written by a visitor that skips the encoder's checks. The list of bad buffers
 * serves both the one-shot decoder and the reusable one, which must give the same answers.
 */
#include "net/wire/wire_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net/wire/messages.h"
#include "net/record_fields.h"
#include "net/wire/wire_classes.h"
#include "platform/log/log.h"
#include "platform/nrbf/stream_bytes.h"
#include "platform/nrbf/stream_reader.h"
#include "platform/nrbf/stream_writer.h"
#include "support/log_capture.h"

namespace game {
namespace {

// Brings a hand-built stream to the fixed size the decoder takes. The rest stays zero, and a
// stream longer than the buffer is cut off without notice.
WireBuffer Padded(const std::vector<uint8_t>& stream) {
  WireBuffer buffer{};
  std::copy_n(stream.begin(), std::min(stream.size(), buffer.size()), buffer.begin());
  return buffer;
}

// Drops the zero padding behind the stream, so that the result can be compared with hand-built
// bytes of the exact length.
std::vector<uint8_t> StreamPart(const EncodedMessage& encoded) {
  return {encoded.bytes.begin(), encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.length)};
}

// The record's stream as the encoder lays it out, without the encoder's checks: what a peer
// that does not check would send.
class UncheckedValues final : public ConstFieldVisitor {
 public:
  explicit UncheckedValues(engine::nrbf::StreamWriter& writer) : writer_(writer) {}
  void Field(std::string_view, const std::string& value) override { writer_.WriteString(value); }
  void Field(std::string_view, int32_t value) override { writer_.WriteInt32(value); }
  void Field(std::string_view, float value) override { writer_.WriteSingle(value); }
  void Field(std::string_view, bool value) override { writer_.WriteBoolean(value); }
  void Field(std::string_view, MsgType value) override { Enum(value); }
  void Field(std::string_view, Drone value) override { Enum(value); }
  void Field(std::string_view, Weapon value) override { Enum(value); }

 private:
  // Writes the number under the enum's class name without asking whether the enum has such a
  // value, so Drone 99 goes out as a well-formed Drone holding 99.
  template <class E>
  void Enum(E value) {
    writer_.WriteEnum(Prepared().ForEnum(EnumClassOf(value)), static_cast<int32_t>(value));
  }
  engine::nrbf::StreamWriter& writer_;
};

// Follows the order a stream needs: library, class description, member values, end. The values
// come in the order in which VisitFields visits them, which has to match the member order in the
// prepared class. The buffer starts zeroed, so what follows the stream is padding.
WireBuffer WrittenWithoutChecks(const NetMessage& msg) {
  WireBuffer buffer{};
  engine::nrbf::StreamWriter writer(buffer);
  writer.WriteLibrary(kWireLibrary);
  // The lookup result is dereferenced unchecked, so the record's class must be one that has a
  // prepared description.
  writer.BeginClass(*Prepared().ForRecord(msg.ClassName()));
  UncheckedValues values(writer);
  msg.VisitFields(values);
  writer.Finish();
  return buffer;
}

// The start of every stream of ours: header, then our library under id 2.
StreamBytes Preamble() {
  StreamBytes b;
  b.Header().Library(2, kWireLibrary);
  return b;
}

// The bytes are spelled out because a round trip alone would still pass if both sides changed the
// format together.
TEST(WireFormat, SelectedDroneMsgIsWrittenByteForByte) {
  const auto encoded = EncodeMessage(SelectedDroneMsg::Create(Drone::Heavy));
  ASSERT_TRUE(encoded.ok()) << encoded.error().message();
  // The class is object 1 in library 2 and has two members. Their names come first, then their
  // type codes and enum class names, and the values only after that: 2 for Heavy and 6 for
  // SelectedDrone.
  StreamBytes expected = Preamble();
  expected.Byte(5).Int32(1).Text("SelectedDroneMsg").Int32(2).Text("drone").Text("type")
      .Bytes({4, 4}).Text("Drone").Int32(2).Text("MsgType").Int32(2)
      .Int32(2)
      .Enum(-3, "Drone", 2, 2)
      .Enum(-4, "MsgType", 2, 6)
      .End();
  EXPECT_EQ(StreamPart(*encoded), expected.bytes);
  EXPECT_LT(encoded->length, 256u);
  // Bytes past the reported length must be zero, since the decoder is given the whole buffer and
  // not the length.
  EXPECT_TRUE(std::all_of(encoded->bytes.begin() + static_cast<std::ptrdiff_t>(encoded->length), encoded->bytes.end(),
                          [](uint8_t b) { return b == 0; }));

  const auto decoded = Decode(encoded->bytes);
  ASSERT_TRUE(decoded) << decoded.error().message();
  const auto* selected = dynamic_cast<const SelectedDroneMsg*>(decoded->get());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->drone, Drone::Heavy);
  EXPECT_EQ(selected->type, MsgType::SelectedDrone);
}

TEST(WireFormat, StringRecordIsWrittenByteForByte) {
  const auto encoded = EncodeMessage(EmtpyWithIdMsg::Create("Ann42", MsgType::TeslaCoil));
  ASSERT_TRUE(encoded.ok()) << encoded.error().message();
  // Strings and enum values draw their ids from one count, with the enum's negated: the text takes
  // 3, so the type becomes -4. In the record with two enums the same count gives -3 and -4.
  StreamBytes expected = Preamble();
  expected.Byte(5).Int32(1).Text("EmtpyWithIdMsg").Int32(2).Text("ID").Text("type")
      .Bytes({1, 4}).Text("MsgType").Int32(2)
      .Int32(2)
      .ObjectString(3, "Ann42")
      .Enum(-4, "MsgType", 2, 10)
      .End();
  EXPECT_EQ(StreamPart(*encoded), expected.bytes);
}

// Reads the stream back at the level below messages, where member names and types are visible. A
// round trip through our own decoder could not show a changed order, because that decoder accepts
// members in another order.
TEST(WireFormat, DroneSyncMembersFollowDeclarationOrder) {
  const auto encoded = EncodeMessage(DroneSyncMsg());
  ASSERT_TRUE(encoded.ok()) << encoded.error().message();
  const auto read = engine::nrbf::ReadStream(encoded->bytes);
  ASSERT_TRUE(read) << read.error().message();
  const engine::nrbf::ObjectView root = read->root();
  std::vector<std::string> names;
  for (size_t i = 0; i < root.memberCount(); ++i) names.emplace_back(root.member(i).name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "ID", "Active", "X", "Y", "Z", "qX", "qY", "qZ", "qW", "hp", "BouncyBullet", "weapon", "Lives",
                       "Kills", "Deaths", "DamageDone", "DamageReceived", "SelfDamage", "SelfKillingDamage",
                       "KillingDamage", "HealthRecovered", "TimeAlive", "iX", "iY", "iZ", "Lift", "type"}));
  // The positions count from zero in the list above: weapon is 11, Active 1, BouncyBullet 10 and
  // hp 9. BouncyBullet travels as an Int32 and not as a Boolean.
  EXPECT_EQ(root.member(11).type.className, "Weapon");
  EXPECT_EQ(root.member(1).type.primitive, engine::nrbf::PrimitiveType::Boolean);
  EXPECT_EQ(root.member(10).type.primitive, engine::nrbf::PrimitiveType::Int32);
  EXPECT_EQ(root.member(9).type.primitive, engine::nrbf::PrimitiveType::Single);
}

// Distinct values make a swapped pair of fields visible, and a skipped field cannot hide behind
// its default. New record classes are covered as soon as RecordClassNames lists them.
TEST(WireFormat, EveryRecordRoundTripsWithEveryField) {
  for (const std::string_view name : RecordClassNames()) {
    const std::unique_ptr<NetMessage> msg = MakeRecord(name);
    FillWithDistinctValues(*msg);
    const auto encoded = EncodeMessage(*msg);
    ASSERT_TRUE(encoded.ok()) << name << ": " << encoded.error().message();
    const auto decoded = Decode(encoded->bytes);
    ASSERT_TRUE(decoded) << name << ": " << decoded.error().message();
    EXPECT_EQ((*decoded)->ClassName(), name);
    EXPECT_EQ(DescribeFields(**decoded), DescribeFields(*msg)) << name;
  }
}

// These messages share one class, so the type field alone tells them apart and must survive the
// trip.
TEST(WireFormat, EveryTypeOfTheSharedClassRoundTrips) {
  for (const MsgType type : {MsgType::TeslaCoil, MsgType::Flyswatter, MsgType::RetryLogin}) {
    const auto decoded = Decode(EncodeMessage(EmtpyWithIdMsg::Create("Eve", type))->bytes);
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ((*decoded)->type, type);
  }
}

// The name has 13 characters but takes 25 bytes in UTF-8: 7 for the first word, 12 for the four
// katakana, 4 for the emoji and 2 for the spaces.
TEST(WireFormat, MultiByteTextRoundTripsWithItsByteCount) {
  const std::string name = "Jürgen ドローン 🚁";
  LogInMsg login;
  login.playerName = name;
  const auto encoded = EncodeMessage(login);
  ASSERT_TRUE(encoded.ok());
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be compared with a
  // negative number and never match.
  const auto text = std::search(encoded->bytes.begin(), encoded->bytes.end(), name.begin(), name.end(),
                                [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); });
  ASSERT_NE(text, encoded->bytes.end());
  // Looking one byte back works because a length below 128 takes a single prefix byte. A text of
  // 128 bytes or more would have a longer prefix.
  EXPECT_EQ(*(text - 1), name.size()) << "the length counts UTF-8 bytes, not characters";
  const auto decoded = Decode(encoded->bytes);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(dynamic_cast<const LogInMsg&>(**decoded).playerName, name);
}

TEST(WireFormat, ReadsReferencesNullsAndAnyOrderAsAForeignWriterPutsThem) {
  // As another serializer may write it: its own library id and object ids, the members in
  // another order, a missing host name, and the client's ID shared with the host's.
  StreamBytes b;
  // Values follow the order of the names here, so the string with id 10 belongs to ServerID and
  // the reference to 10 gives ID the same text. The enum id is positive, unlike ours, and must be
  // accepted too.
  b.Header().Library(5, kWireLibrary)
      .Byte(5).Int32(1).Text("LogInResponseMsg").Int32(4)
      .Text("ServerID").Text("ID").Text("ServerPlayerName").Text("type")
      .Bytes({1, 1, 1, 4}).Text("MsgType").Int32(5)
      .Int32(5)
      .ObjectString(10, "Host9")
      .Reference(10)
      .Null()
      .Enum(11, "MsgType", 5, 4)
      .End();
  const auto decoded = Decode(Padded(b.bytes));
  ASSERT_TRUE(decoded) << decoded.error().message();
  const auto& response = dynamic_cast<const LogInResponseMsg&>(**decoded);
  EXPECT_EQ(response.ID, "Host9");
  EXPECT_EQ(response.ServerID, "Host9");
  // A null string is read as empty text and is no reason to refuse the record.
  EXPECT_EQ(response.ServerPlayerName, "");
  EXPECT_EQ(response.type, MsgType::LogInResponse);
}

// A SelectedDroneMsg stream with one thing changed.
struct SelectedDroneStream {
  std::string library{kWireLibrary};
  std::string className = "SelectedDroneMsg";
  std::string droneMember = "drone";
  std::string droneEnum = "Drone";
  // The defaults 2 and 6 stand for Heavy and SelectedDrone, so an unchanged struct yields the good
  // record.
  int32_t drone = 2;
  int32_t type = 6;
  bool droneAsInt32 = false;
  bool droneNull = false;
  bool extraMember = false;

  // Writes the class description in blocks, each in member order: names, type codes, then the
  // extra type information. The values follow in that same order. A change to one member must
  // therefore be made in each block, or the bytes after it are read as something else.
  WireBuffer Bytes() const {
    StreamBytes b;
    b.Header().Library(2, library).Byte(5).Int32(1).Text(className).Int32(extraMember ? 3 : 2).Text(droneMember).Text("type");
    if (extraMember) b.Text("colour");
    // Code 4 announces a member with a class of its own, which later needs a class name and
    // library id. Code 0 announces a primitive, which later needs one byte for its kind, here 8
    // for Int32.
    b.Byte(droneAsInt32 ? 0 : 4).Byte(4);
    if (extraMember) b.Byte(0);
    if (droneAsInt32) {
      b.Byte(8);
    } else {
      b.Text(droneEnum).Int32(2);
    }
    b.Text("MsgType").Int32(2);
    // The extra member appears in five places: the count, the name, the code 0, this kind byte and
    // the value 7.
    if (extraMember) b.Byte(8);
    b.Int32(2);
    // A plain Int32 has no object record around it, so this case is tested first and droneNull has
    // no effect when both are set.
    if (droneAsInt32) {
      b.Int32(drone);
    } else if (droneNull) {
      b.Null();
    } else {
      b.Enum(-3, droneEnum, 2, drone);
    }
    b.Enum(-4, "MsgType", 2, type);
    if (extraMember) b.Int32(7);
    b.End();
    return Padded(b.bytes);
  }
};

// The refusal tests rest on this one. If the unchanged stream were already bad, each altered
// stream would be refused for the wrong reason.
TEST(WireFormat, TheStreamHelperBuildsAGoodRecord) {
  const auto decoded = Decode(SelectedDroneStream().Bytes());
  EXPECT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(SelectedDroneStream().Bytes(), EncodeMessage(SelectedDroneMsg::Create(Drone::Heavy))->bytes);
}

struct BadBuffer {
  const char* what;
  WireBuffer bytes;
};

// Most entries start from a fresh good stream and change one thing, so the label names the one
// cause for refusal. Renaming the member to "Drone" counts as missing because names are matched
// with their case.
std::vector<BadBuffer> BadBuffers() {
  const auto with = [](auto change) {
    SelectedDroneStream stream;
    change(stream);
    return stream.Bytes();
  };
  std::vector<BadBuffer> cases = {
      {"1024 zero bytes", WireBuffer{}},
      {"another library", with([](auto& s) { s.library = "Rotorbrawl, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null"; })},
      {"another class", with([](auto& s) { s.className = "SelectedWeaponMsg"; })},
      {"drone that is no Drone", with([](auto& s) { s.drone = 3; })},
      {"drone boxed as a Weapon", with([](auto& s) { s.droneEnum = "Weapon"; })},
      {"member missing", with([](auto& s) { s.droneMember = "Drone"; })},
      {"member unknown", with([](auto& s) { s.extraMember = true; })},
      {"enum member as plain Int32", with([](auto& s) { s.droneAsInt32 = true; })},
      {"enum member null", with([](auto& s) { s.droneNull = true; })},
      {"root is an enumeration value", Padded(Preamble().Enum(1, "Drone", 2, 2).End().bytes)},
      {"root is the abstract base", Padded(Preamble().Byte(5).Int32(1).Text("NetMessage").Int32(0).Int32(2).End().bytes)},
  };
  // The encoder refuses such floats, so these two buffers can only be made by writing without its
  // checks.
  GamestateMsg notANumber;
  notANumber.Timer = std::numeric_limits<float>::quiet_NaN();
  cases.push_back({"float that is not a number", WrittenWithoutChecks(notANumber)});
  GamestateMsg infinite;
  infinite.Timer = std::numeric_limits<float>::infinity();
  cases.push_back({"infinite float", WrittenWithoutChecks(infinite)});
  return cases;
}

TEST(WireFormat, RefusesBadBuffers) {
  for (const BadBuffer& c : BadBuffers()) {
    const auto decoded = Decode(c.bytes);
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_FALSE(decoded.error().message().empty()) << c.what;
  }
}

// Nothing is sent that no peer would take: each record the decoder refuses when a careless
// peer writes it, the encoder refuses to write, in the same words.
TEST(WireFormat, WhatTheDecoderRefusesTheEncoderRefusesToo) {
  struct Case {
    std::unique_ptr<NetMessage> msg;
    std::string problem;
  };
  // Takes the record by value, changes that copy and moves it to the heap as its own type. The
  // stated return type turns the result into a pointer to the base, which Case holds.
  const auto with = [](auto record, auto change) -> std::unique_ptr<NetMessage> {
    change(record);
    return std::make_unique<decltype(record)>(record);
  };
  // Filled by push_back because a Case owns a unique_ptr and cannot be copied out of an
  // initializer list.
  std::vector<Case> cases;
  cases.push_back({with(SelectedDroneMsg(), [](auto& m) { m.drone = static_cast<Drone>(99); }),
                   "member 'drone' holds 99, which is no Drone"});
  cases.push_back({with(SelectedDroneMsg(), [](auto& m) { m.drone = static_cast<Drone>(-5); }),
                   "member 'drone' holds -5, which is no Drone"});
  cases.push_back({with(DroneSyncMsg(), [](auto& m) { m.weapon = static_cast<Weapon>(1000); }),
                   "member 'weapon' holds 1000, which is no Weapon"});
  cases.push_back({with(GamestateMsg(), [](auto& m) { m.Timer = std::numeric_limits<float>::quiet_NaN(); }),
                   "member 'Timer' is not a finite number"});
  cases.push_back({with(DroneSyncMsg(), [](auto& m) { m.X = -std::numeric_limits<float>::infinity(); }),
                   "member 'X' is not a finite number"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const auto encoded = EncodeMessage(*c.msg);
    ASSERT_FALSE(encoded);
    // The encoder's message is compared whole. The decoder puts other words in front of the
    // problem, so there only the shared part is looked for.
    EXPECT_EQ(encoded.error().message(), std::string(c.msg->ClassName()) + " cannot be sent: " + c.problem);
    const auto decoded = Decode(WrittenWithoutChecks(*c.msg));
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().message().find(c.problem), std::string::npos) << decoded.error().message();
  }
  // Text that is no UTF-8 cannot even be written.
  const auto badText = EncodeMessage(LoadMapMsg::Create("Ar\xFFna"));
  // The byte 0xFF occurs nowhere in valid UTF-8. The escape ends before the n, which is no hex
  // digit, so exactly one bad byte is in the text.
  ASSERT_FALSE(badText);
  EXPECT_EQ(badText.error().message(), "LoadMapMsg cannot be sent: member SceneName holds text that is not valid UTF-8");
}

// A receiver keeps one decoder for every message; reusing its records must leave nothing of
// an earlier message behind, and it must refuse with the same reasons.
TEST(WireFormat, AReusedDecoderAgreesWithDecodeOnEveryBuffer) {
  WireDecoder decoder;
  const std::vector<BadBuffer> bad = BadBuffers();
  // An ASSERT inside the lambda leaves only the lambda, so the loops that call it carry on with
  // the next buffer.
  const auto expectSameRefusal = [&decoder](const BadBuffer& c) {
    const auto decoded = decoder.Decode(c.bytes);
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_EQ(decoded.error().message(), Decode(c.bytes).error().message()) << c.what;
  };
  for (int round = 0; round < 2; ++round) {
    for (const std::string_view name : RecordClassNames()) {
      // Every field set, then every field back to its default (which some records refuse).
      std::unique_ptr<NetMessage> msg = MakeRecord(name);
      // The first round leaves distinct values in the decoder's records. In the second, a field
      // that is not overwritten would show its old value in place of the default.
      if (round == 0) FillWithDistinctValues(*msg);
      const WireBuffer bytes = EncodeMessage(*msg)->bytes;
      const auto expected = Decode(bytes);
      const auto decoded = decoder.Decode(bytes);
      // The fresh decoder sets the standard: both must accept or both must refuse, and what
      // follows compares either the fields or the reasons.
      ASSERT_EQ(decoded.ok(), expected.ok()) << name;
      if (expected) {
        EXPECT_EQ((*decoded)->ClassName(), name);
        EXPECT_EQ(DescribeFields(**decoded), DescribeFields(**expected)) << name << " in round " << round;
      } else {
        EXPECT_EQ(decoded.error().message(), expected.error().message()) << name;
      }
      // A refusal after each record makes the next good decode start from a decoder that has just
      // failed. Round 0 uses the first bad buffer and round 1 the second.
      expectSameRefusal(bad[static_cast<size_t>(round) % bad.size()]);
    }
  }
  for (const BadBuffer& c : bad) expectSameRefusal(c);
}

// Each cut leaves zeros where the missing bytes were, as in a padded buffer. Even the loss of the
// last byte alone must be noticed, which works only because a stream does not end in a zero.
TEST(WireFormat, RefusesEveryTruncationOfARecord) {
  const auto encoded = EncodeMessage(DroneSyncMsg());
  ASSERT_TRUE(encoded.ok());
  for (size_t length = 0; length < encoded->length; ++length) {
    WireBuffer cut{};
    std::copy_n(encoded->bytes.begin(), length, cut.begin());
    EXPECT_FALSE(Decode(cut)) << "cut after " << length << " bytes";
  }
}

// Whether the type names anything and fits the class is for the receiver to judge, after
// it has read the record.
TEST(WireFormat, DecodesAWellFormedRecordWhateverItsType) {
  struct Case {
    const char* what;
    WireBuffer bytes;
    MsgType type;
  };
  // Only the type number changes and the class stays SelectedDroneMsg, so with type 3 the record
  // claims to be a LogIn while holding a drone.
  const auto selectedDroneOfType = [](int32_t type) {
    SelectedDroneStream stream;
    stream.type = type;
    return stream.Bytes();
  };
  const std::vector<Case> cases = {
      {"class that does not fit its type", selectedDroneOfType(3), MsgType::LogIn},
      {"type that is no MsgType", selectedDroneOfType(99), static_cast<MsgType>(99)},
      {"negative type", selectedDroneOfType(-1), static_cast<MsgType>(-1)},
      {"EmtpyWithIdMsg without a type", EncodeMessage(EmtpyWithIdMsg())->bytes, MsgType::None},
      {"EmptyMsg with a type", EncodeMessage(EmptyMsg::Create(MsgType::LoadMap))->bytes, MsgType::LoadMap},
  };
  for (const Case& c : cases) {
    const auto decoded = Decode(c.bytes);
    ASSERT_TRUE(decoded) << c.what << ": " << decoded.error().message();
    EXPECT_EQ((*decoded)->type, c.type) << c.what;
  }
}

// Success is turned into a text as well, so a buffer that should have been refused fails the
// comparison with a readable message.
std::string DecodeError(const WireBuffer& buffer) {
  const auto decoded = Decode(buffer);
  return decoded ? std::string("(decoded)") : decoded.error().message();
}

TEST(WireFormat, ErrorsSayWhatIsWrong) {
  SelectedDroneStream other;
  other.drone = 9;
  EXPECT_EQ(DecodeError(other.Bytes()), "SelectedDroneMsg: member 'drone' holds 9, which is no Drone");
  // Zeros are read from the first byte on, so the complaint names byte 0 and not the end of the
  // buffer.
  EXPECT_EQ(DecodeError(WireBuffer{}), "malformed stream, byte 0: root id 0");
}

TEST(WireFormat, RefusesARecordThatDoesNotFitTheBuffer) {
  LogInMsg login;
  login.playerName = std::string(2000, 'n');
  testsupport::LogCapture log;
  // Encode reports the failure through the log and EncodeMessage through its result. The line
  // count is checked before the second call, so it belongs to Encode alone.
  EXPECT_FALSE(Encode(login));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"LogInMsg", "1024"}), 1) << log.lines()[0].text;

  const auto refused = EncodeMessage(login);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message().find("LogInMsg"), std::string::npos) << refused.error().message();
  EXPECT_NE(refused.error().message().find("more than the 1024"), std::string::npos) << refused.error().message();
}

// The name is sized so that the stream ends on the buffer's last byte. If the empty record took
// 200 bytes, the name would get 1024 - 200 - 1 = 823, and 200 + 823 plus the second prefix byte is
// 1024.
TEST(WireFormat, AStreamOfExactly1024BytesFits) {
  LogInMsg login;
  const size_t empty = EncodeMessage(login)->length;  // one byte of length prefix
  login.playerName = std::string(kWireSize - empty - 1, 'n');  // a longer name needs two
  const auto full = EncodeMessage(login);
  ASSERT_TRUE(full.ok()) << full.error().message();
  EXPECT_EQ(full->length, kWireSize);
  const auto decoded = Decode(full->bytes);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(dynamic_cast<const LogInMsg&>(**decoded).playerName, login.playerName);

  // One more byte makes 1025, so the limit lies exactly at the buffer size.
  login.playerName += 'n';
  EXPECT_FALSE(EncodeMessage(login).ok());
}

}  // namespace
}  // namespace game
