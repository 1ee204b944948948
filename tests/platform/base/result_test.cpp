/*
 * Checks that a Result carries either a value or an error, including values that can only be moved
 * and the void form that has no value.
 */
#include "platform/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

Result<int> Half(int n) {
  if (n % 2 != 0) return Error(std::to_string(n) + " is odd");
  return n / 2;
}

TEST(Result, HoldsTheValueOrTheError) {
  const Result<int> good = Half(8);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);
  const Result<int> bad = Half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "3 is odd");
  EXPECT_EQ(bad.value_or(-1), -1);
  EXPECT_EQ(good.value_or(-1), 4);
}

TEST(Result, CarriesValuesThatOnlyMove) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  ASSERT_TRUE(made.ok());
  // value() has to be called on an rvalue here, because a unique_ptr can be moved out but not
  // copied.
  const std::unique_ptr<int> taken = std::move(made).value();
  EXPECT_EQ(*taken, 7);
}

TEST(Result, VoidSucceedsByDefaultAndErrorsSayWhere) {
  const Result<void> done;
  EXPECT_TRUE(done);
  // Within puts the place in front of the message, separated by a colon.
  const Result<void> failed = Error("cannot read").Within("maps.json");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "maps.json: cannot read");
}

}  // namespace
}  // namespace engine
