/*
 * Numbers objects from 1 upward and gives each a shared token whose ownership, not its value,
 * tells handles that the object lives.
 */
#include "platform/core/object.h"

namespace engine {
namespace {

int64_t NextInstanceId() {
  static int64_t next = 0;
  return ++next;
}

}  // namespace

Object::Object() : id_(NextInstanceId()), life_(std::make_shared<char>(0)) {}

Object::~Object() = default;

}  // namespace engine
