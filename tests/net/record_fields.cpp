#include "net/record_fields.h"

#include <sstream>

namespace {

class DistinctFiller final : public game::FieldVisitor {
 public:
  void Field(std::string_view name, std::string& value) override {
    value = std::string(name) + " Ωμέγα 🚁 " + std::to_string(++count_);
  }
  void Field(std::string_view, int32_t& value) override { value = -1000 - ++count_; }
  void Field(std::string_view, float& value) override { value = 0.1f * static_cast<float>(++count_) - 7.25f; }
  void Field(std::string_view, bool& value) override { value = !value; }
  void Field(std::string_view, game::MsgType&) override {}  // set by the caller: it must fit the class
  void Field(std::string_view, game::Drone& value) override {
    value = value == game::Drone::Heavy ? game::Drone::Fast : game::Drone::Heavy;
  }
  void Field(std::string_view, game::Weapon& value) override {
    value = value == game::Weapon::Ricochet ? game::Weapon::Glove : game::Weapon::Ricochet;
  }

 private:
  int count_ = 0;
};

class Describer final : public game::ConstFieldVisitor {
 public:
  std::vector<std::string> lines;

  void Field(std::string_view name, const std::string& value) override { Add(name, "\"" + value + "\""); }
  void Field(std::string_view name, int32_t value) override { Add(name, std::to_string(value)); }
  void Field(std::string_view name, float value) override {
    std::ostringstream text;
    text.precision(9);
    text << value;
    Add(name, text.str());
  }
  void Field(std::string_view name, bool value) override { Add(name, value ? "true" : "false"); }
  void Field(std::string_view name, game::MsgType value) override { Add(name, Number(value)); }
  void Field(std::string_view name, game::Drone value) override { Add(name, Number(value)); }
  void Field(std::string_view name, game::Weapon value) override { Add(name, Number(value)); }

 private:
  template <class Enum>
  static std::string Number(Enum value) {
    return std::to_string(static_cast<int32_t>(value));
  }
  void Add(std::string_view name, const std::string& value) { lines.push_back(std::string(name) + "=" + value); }
};

}  // namespace

game::MsgType TypeFor(std::string_view className) {
  for (int32_t number = 0; number <= game::kLastMsgType; ++number) {
    const auto type = static_cast<game::MsgType>(number);
    if (game::RecordClassFor(type) == className) return type;
  }
  return game::MsgType::None;
}

void FillWithDistinctValues(game::NetMessage& msg) {
  DistinctFiller filler;
  msg.VisitFields(filler);
  msg.type = TypeFor(msg.ClassName());
}

std::vector<std::string> DescribeFields(const game::NetMessage& msg) {
  Describer describer;
  msg.VisitFields(describer);
  return describer.lines;
}
