#pragma once

#include <string>
#include <utility>

#include "platform/core/content/field_codec.h"

namespace engine {

// A picture by name. Pictures are drawn by the game itself: each name stands for a vector
// description in assets/sprites/<name>.json, rasterised once at start-up by the sprite library,
// or for a picture the game made at run time and handed to the library.
class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  explicit operator bool() const { return !name_.empty(); }
  bool operator==(const Sprite&) const = default;

 private:
  std::string name_;
};

// Fails the field unless a sprite description of this name exists and reads correctly.
void CheckSpriteFile(const std::string& name, const FieldContext& context);

// The name of a sprite description under sprites/ ("icons/rocket"), or null for none.
template <>
struct FieldCodec<Sprite> {
  static Apply<Sprite> Compile(const Json& value, const FieldContext& context) {
    if (value.is_null()) return Constant(Sprite());
    if (!value.is_string()) context.Fail("expected the name of a sprite");
    CheckSpriteFile(value.get<std::string>(), context);
    return Constant(Sprite(value.get<std::string>()));
  }
};

}  // namespace engine
