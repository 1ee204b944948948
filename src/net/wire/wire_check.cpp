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
  // Any number is a type, and any record may carry it: whether they fit is the receiver's to
  // judge after reading, so the sender lets them through as the decoder does.
  void Field(std::string_view, MsgType) override {}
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
  return checker.problem();
}

}  // namespace game
