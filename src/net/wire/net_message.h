#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "match/enums.h"
#include "net/wire/msg_type.h"

namespace game {

// Walks the fields of a record in wire order, the inherited `type` last. The wire form, the
// JSON form and the tests all read and fill records through these two.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, int32_t& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, MsgType& value) = 0;
  virtual void Field(std::string_view name, Drone& value) = 0;
  virtual void Field(std::string_view name, Weapon& value) = 0;
};

class ConstFieldVisitor {
 public:
  virtual ~ConstFieldVisitor() = default;
  virtual void Field(std::string_view name, const std::string& value) = 0;
  virtual void Field(std::string_view name, int32_t value) = 0;
  virtual void Field(std::string_view name, float value) = 0;
  virtual void Field(std::string_view name, bool value) = 0;
  virtual void Field(std::string_view name, MsgType value) = 0;
  virtual void Field(std::string_view name, Drone value) = 0;
  virtual void Field(std::string_view name, Weapon value) = 0;
};

// Base of every message record. Records are plain data; every field travels.
class NetMessage {
 public:
  MsgType type = MsgType::None;

  virtual ~NetMessage() = default;

  // The record's class name as it travels ("DroneSyncMsg", "EmtpyWithIdMsg", ...).
  virtual std::string_view ClassName() const = 0;
  virtual void VisitFields(FieldVisitor& visitor) = 0;
  virtual void VisitFields(ConstFieldVisitor& visitor) const = 0;
  virtual std::unique_ptr<NetMessage> Clone() const = 0;

 protected:
  NetMessage() = default;
  NetMessage(const NetMessage&) = default;
  NetMessage& operator=(const NetMessage&) = default;
};

// Gives a record its class name and field walks from the record's own `Fields` list, so
// each record names its fields exactly once.
template <class Record>
class MessageRecord : public NetMessage {
 public:
  std::string_view ClassName() const final { return Record::kClassName; }

  void VisitFields(FieldVisitor& visitor) final {
    Record::Fields(static_cast<Record&>(*this), [&visitor](std::string_view name, auto& value) { visitor.Field(name, value); });
    visitor.Field("type", type);
  }

  void VisitFields(ConstFieldVisitor& visitor) const final {
    Record::Fields(static_cast<const Record&>(*this),
                   [&visitor](std::string_view name, const auto& value) { visitor.Field(name, value); });
    visitor.Field("type", type);
  }

  std::unique_ptr<NetMessage> Clone() const final { return std::make_unique<Record>(static_cast<const Record&>(*this)); }
};

// The record class that must carry a message of `type`; empty for a number that is no type.
std::string_view RecordClassFor(MsgType type);

// Whether the record's class is the one its `type` calls for.
bool ClassFitsType(const NetMessage& msg);

// A freshly built record of the named class, or nothing for a name that is no record.
std::unique_ptr<NetMessage> MakeRecord(std::string_view className);

// The class names of every record, for tools and tests that go through them all.
std::span<const std::string_view> RecordClassNames();

}  // namespace game
