/*
 * Converts message records to JSON and back by letting each record show its fields to a visitor.
 * JsonWriter stores the fields under their names; JsonReader looks up the same names and checks
 * types and ranges. The "class" key names the record type, so reading creates the right record
 * before its fields are filled. Field errors are kept in the reader and returned once the visit is
 * over.
 */
#include "net/wire/message_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace game {
namespace {

constexpr const char* kClassKey = "class";

// A float as the shortest decimal that reads back to the same float, so 0.3f shows as 0.3.
double ShortestDouble(float value) {
  // to_chars writes no terminator, so one byte of the buffer is held back for the one strtod
  // needs.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof(text) - 1, value);
  *written.ptr = '\0';
  return std::strtod(text, nullptr);
}

class JsonWriter final : public ConstFieldVisitor {
 public:
  explicit JsonWriter(engine::Json& json) : json_(json) {}

  void Field(std::string_view name, const std::string& value) override { json_[std::string(name)] = value; }
  void Field(std::string_view name, int32_t value) override { json_[std::string(name)] = value; }
  // Widening 0.3f directly would store 0.30000001192092896.
  void Field(std::string_view name, float value) override { json_[std::string(name)] = ShortestDouble(value); }
  void Field(std::string_view name, bool value) override { json_[std::string(name)] = value; }
  void Field(std::string_view name, MsgType value) override { Number(name, value); }
  void Field(std::string_view name, Drone value) override { Number(name, value); }
  void Field(std::string_view name, Weapon value) override { Number(name, value); }

 private:
  // Enums are stored as their plain numbers, the form ReadEnum takes back.
  template <class Enum>
  void Number(std::string_view name, Enum value) {
    json_[std::string(name)] = static_cast<int32_t>(value);
  }

  engine::Json& json_;
};

// Keeps the first error and leaves later fields untouched once there is one. An absent field is no
// error: the value the new record started with remains.
class JsonReader final : public FieldVisitor {
 public:
  explicit JsonReader(const engine::Json& json) : json_(json) {}

  const std::string& error() const { return error_; }

  // Call after VisitFields: known_ is filled by the lookups, so before the visit each field would
  // count as unknown. This turns a misspelled key into an error instead of a silently kept
  // default.
  void CheckNoOtherKeys(std::string_view className) {
    if (!error_.empty()) return;
    for (const auto& item : json_.items()) {
      if (item.key() != kClassKey && !known_.contains(item.key())) {
        error_ = std::string(className) + " has no field \"" + item.key() + "\"";
        return;
      }
    }
  }

  void Field(std::string_view name, std::string& value) override {
    const engine::Json* given = Given(name);
    if (given == nullptr) return;
    if (!given->is_string()) return Fail(name, "a string");
    value = given->get<std::string>();
  }

  void Field(std::string_view name, int32_t& value) override { ReadInt32(name, value); }

  void Field(std::string_view name, float& value) override {
    const engine::Json* given = Given(name);
    if (given == nullptr) return;
    if (!given->is_number()) return Fail(name, "a number");
    const double number = given->get<double>();
    // Checked before the cast, because converting a double outside float's range is undefined;
    // 1e39 is refused here.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
      return Fail(name, "a number within float range");
    }
    value = static_cast<float>(number);
  }

  void Field(std::string_view name, bool& value) override {
    const engine::Json* given = Given(name);
    if (given == nullptr) return;
    if (!given->is_boolean()) return Fail(name, "true or false");
    value = given->get<bool>();
  }

  void Field(std::string_view name, MsgType& value) override { ReadEnum(name, value); }
  void Field(std::string_view name, Drone& value) override { ReadEnum(name, value); }
  void Field(std::string_view name, Weapon& value) override { ReadEnum(name, value); }

 private:
  const engine::Json* Given(std::string_view name) {
    known_.emplace(name);
    if (!error_.empty()) return nullptr;
    const auto found = json_.find(std::string(name));
    return found == json_.end() ? nullptr : &*found;
  }

  void Fail(std::string_view name, std::string_view expected) {
    if (error_.empty()) error_ = "field \"" + std::string(name) + "\" must be " + std::string(expected);
  }

  bool ReadInt32(std::string_view name, int32_t& value) {
    const engine::Json* given = Given(name);
    if (given == nullptr) return false;
    if (!given->is_number_integer()) {
      Fail(name, "a whole number");
      return false;
    }
    // Integers kept as unsigned are compared as such: 18446744073709551615 read as int64_t would
    // look like -1 and pass. 3000000000 fails the upper bound, and -5 takes the signed branch.
    const bool negative = given->is_number_unsigned() ? false : given->get<int64_t>() < 0;
    const bool fits = negative ? given->get<int64_t>() >= std::numeric_limits<int32_t>::min()
                               : given->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (!fits) {
      Fail(name, "a 32-bit whole number");
      return false;
    }
    value = static_cast<int32_t>(given->get<int64_t>());
    return true;
  }

  // The enum changes just when a number was read, so the 0 used as a starting value does not
  // replace a default.
  template <class Enum>
  void ReadEnum(std::string_view name, Enum& value) {
    int32_t number = 0;
    if (ReadInt32(name, number)) value = static_cast<Enum>(number);
  }

  const engine::Json& json_;
  std::set<std::string, std::less<>> known_;
  std::string error_;
};

}  // namespace

engine::Json MessageToJson(const NetMessage& msg) {
  engine::Json json = engine::Json::object();
  json[kClassKey] = std::string(msg.ClassName());
  JsonWriter writer(json);
  msg.VisitFields(writer);
  return json;
}

engine::Result<std::unique_ptr<NetMessage>> MessageFromJson(const engine::Json& json) {
  if (!json.is_object()) return engine::Error("a record must be a JSON object");
  const auto className = json.find(kClassKey);
  if (className == json.end() || !className->is_string()) {
    return engine::Error("a record needs \"class\" with the name of its record class");
  }
  std::unique_ptr<NetMessage> msg = MakeRecord(className->get<std::string>());
  if (msg == nullptr) return engine::Error("\"" + className->get<std::string>() + "\" is no message record");
  JsonReader reader(json);
  msg->VisitFields(reader);
  reader.CheckNoOtherKeys(msg->ClassName());
  // On an error the partly filled record is dropped with msg, and just the error text is returned.
  if (!reader.error().empty()) return engine::Error(reader.error());
  return msg;
}

// Writes the object with a space after colons and commas, as in {"class": "A", "x": 1}; an empty
// object gives {}. A value that is no object goes through WriteJson as it is.
std::string WriteMessageJsonLine(const engine::Json& json) {
  if (!json.is_object()) return engine::WriteJson(json);
  std::string line = "{";
  bool first = true;
  const auto append = [&](const std::string& key, const engine::Json& value) {
    if (!first) line += ", ";
    first = false;
    // The key passes through WriteJson too, which supplies its quotes and escapes.
    line += engine::WriteJson(engine::Json(key)) + ": " + engine::WriteJson(value);
  };
  // The class first, then the fields by name.
  if (const auto className = json.find(kClassKey); className != json.end()) append(kClassKey, *className);
  for (const auto& item : json.items()) {
    if (item.key() != kClassKey) append(item.key(), item.value());
  }
  return line + "}";
}

}  // namespace game
