#include "net/wire/wire_check.h"

#include "net/wire/messages.h"

namespace game {
namespace {

class RecordChecker final : public ConstFieldVisitor {
 public:
  const std::string& problem() const { return problem_; }

  void Field(std::string_view, const std::string&) override {}
  void Field(std::string_view, int32_t) override {}
  void Field(std::string_view name, float value) override {
    if (!IsWireFloat(value)) Fail(name, "is not a finite number");
  }
  void Field(std::string_view, bool) override {}
  void Field(std::string_view name, MsgType value) override { CheckEnum(name, value); }
  void Field(std::string_view name, Drone value) override { CheckEnum(name, value); }
  void Field(std::string_view name, Weapon value) override { CheckEnum(name, value); }

 private:
  template <class Enum>
  void CheckEnum(std::string_view name, Enum value) {
    const EnumClass enumClass = EnumClassOf(value);
    const auto number = static_cast<int32_t>(value);
    if (!IsEnumValue(enumClass, number)) {
      Fail(name, "holds " + std::to_string(number) + ", which is no " + std::string(enumClass.name));
    }
  }

  void Fail(std::string_view name, const std::string& problem) {
    if (problem_.empty()) problem_ = "member '" + std::string(name) + "' " + problem;
  }

  std::string problem_;
};

}  // namespace

std::string RecordProblem(const NetMessage& msg) {
  RecordChecker checker;
  msg.VisitFields(checker);
  if (!checker.problem().empty()) return checker.problem();
  if (!ClassFitsType(msg)) {
    return std::string(msg.ClassName()) + " does not carry messages of type " + std::to_string(static_cast<int32_t>(msg.type));
  }
  return {};
}

}  // namespace game
