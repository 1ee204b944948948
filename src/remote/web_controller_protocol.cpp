/*
 * Turns one text from the controller page into a typed message, and the game's answers into JSON
 * texts. ParsePageMessage reads the kind in "t", then hands the object to the reader for that
 * kind, which first turns away unknown field names and then fetches each field through a helper
 * that checks type and range. A helper that finds a fault throws, which abandons the whole
 * message, so a caller gets either a complete message or an error and never a half-filled one.
 * Nothing is kept between calls.
 */
#include "remote/web_controller_protocol.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/log/log_text.h"
#include "platform/storage/json.h"

namespace game::web_controller {
namespace {

using engine::Json;

// Thrown inside this file only; ParsePageMessage turns it into its Error.
struct Refused {
  std::string why;
};

// Being noreturn lets the helpers use a value right after the check that refuses it, and lets
// ParsePageMessage end on a call instead of a return.
[[noreturn]] void Refuse(std::string why) { throw Refused{std::move(why)}; }

std::string Quoted(std::string_view text) { return "\"" + engine::EscapeForLog(text, 64) + "\""; }

// Runs before any field is read, so a misspelt name such as "fier" refuses the message instead of
// passing as a control that is not held.
void OnlyFields(const Json& message, const std::set<std::string_view>& known) {
  for (const auto& [name, value] : message.items()) {
    if (!known.contains(name)) Refuse("unknown field " + Quoted(name));
  }
}

// Null means the field is absent. A field present with the JSON value null is still returned, and
// the type checks of the helpers below then refuse it. The pointer leads into `message` and is
// good only while that lives.
const Json* Field(const Json& message, const char* name) {
  const auto found = message.find(name);
  return found == message.end() ? nullptr : &*found;
}

// An absent axis counts as a centred stick.
float Axis(const Json& message, const char* name) {
  const Json* value = Field(message, name);
  if (!value) return 0.0f;
  if (!value->is_number()) Refuse(std::string(name) + " is not a number");
  const double number = value->get<double>();
  // Checked as a double, before narrowing: 1.00000001 would round to exactly 1 as a float and slip
  // through. NaN fails both comparisons, so it needs the isfinite test.
  if (!std::isfinite(number) || number < -1.0 || number > 1.0) Refuse(std::string(name) + " is not in -1 … 1");
  return static_cast<float>(number);
}

bool Flag(const Json& message, const char* name) {
  const Json* value = Field(message, name);
  if (!value) return false;
  if (!value->is_boolean()) Refuse(std::string(name) + " is not true or false");
  return value->get<bool>();
}

std::optional<std::string> Text(const Json& message, const char* name, size_t maxLength) {
  const Json* value = Field(message, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) Refuse(std::string(name) + " is not a text");
  const std::string& text = value->get_ref<const std::string&>();
  // The length is in bytes, so a letter outside ASCII counts more than once; a text of exactly
  // maxLength bytes passes.
  if (text.size() > maxLength) Refuse(std::string(name) + " is longer than " + std::to_string(maxLength));
  return text;
}

// Absent gives nullopt, which leaves the default to the caller. A number written with a fraction,
// even 3.0, is not an integer to the JSON library and is refused.
std::optional<int64_t> Whole(const Json& message, const char* name, int64_t lowest, int64_t highest) {
  const Json* value = Field(message, name);
  if (!value) return std::nullopt;
  if (!value->is_number_integer()) Refuse(std::string(name) + " is not a whole number");
  const auto number = value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(highest)
                          ? highest + 1
                          : value->get<int64_t>();
  if (number < lowest || number > highest) Refuse(std::string(name) + " is out of range");
  return number;
}

// Checks each field by itself, not which ones come together: a bare {"t":"join"} parses, with all
// three left empty for the caller to judge.
JoinRequest ReadJoin(const Json& message) {
  OnlyFields(message, {"t", "code", "index", "key"});
  JoinRequest join;
  join.code = Text(message, "code", kMaxCodeLength);
  // The cast loses nothing, since Whole has already refused anything outside -1 … 4; an index of 5
  // refuses the join.
  if (const auto index = Whole(message, "index", -1, 4)) join.index = static_cast<int32_t>(*index);
  join.key = Text(message, "key", kMaxKeyLength);
  return join;
}

ControlState ReadControls(const Json& message) {
  OnlyFields(message, {"t", "x", "y", "up", "down", "fire", "alt", "n"});
  ControlState controls;
  controls.x = Axis(message, "x");
  controls.y = Axis(message, "y");
  controls.up = Flag(message, "up");
  controls.down = Flag(message, "down");
  controls.fire = Flag(message, "fire");
  controls.secondary = Flag(message, "alt");
  // Called for its checks alone: a negative or non-integer "n" refuses the message, while a good
  // one is dropped because ControlState has no place for it.
  Whole(message, "n", 0, std::numeric_limits<int64_t>::max());
  return controls;
}

Ping ReadPing(const Json& message) {
  OnlyFields(message, {"t", "n"});
  return Ping{Whole(message, "n", 0, std::numeric_limits<int64_t>::max()).value_or(0)};
}

}  // namespace

// Only Refused is caught here; any other exception passes on to the caller.
engine::Result<PageMessage> ParsePageMessage(std::string_view text) {
  const engine::Result<Json> parsed = engine::ParseJson(text);
  if (!parsed) return engine::Error("not JSON (" + engine::EscapeForLog(parsed.error().message()) + ")");
  const Json& message = *parsed;
  try {
    // Must come before the first Field call, as the readers take for granted that they look into
    // an object.
    if (!message.is_object()) Refuse("not a JSON object");
    const Json* kind = Field(message, "t");
    if (!kind || !kind->is_string()) Refuse("no kind (\"t\")");
    const std::string& name = kind->get_ref<const std::string&>();
    if (name == "in") return PageMessage{ReadControls(message)};
    if (name == "join") return PageMessage{ReadJoin(message)};
    if (name == "ping") return PageMessage{ReadPing(message)};
    Refuse("unknown kind " + Quoted(name));
  } catch (const Refused& refused) {
    return engine::Error(refused.why);
  }
}

std::string_view RefusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::WrongCode: return "code";
    case Refusal::AllSeatsTaken: return "full";
    case Refusal::TooManyTries: return "tries";
    case Refusal::NotNow: return "closed";
    case Refusal::NewRound: return "round";
    case Refusal::SeatTaken: return "taken";
  }
  // Reached only by a value outside the enumerators. With no default case in the switch, compilers
  // can warn when a new Refusal has no word yet.
  return "closed";
}

std::string SeatMessage(int32_t index, std::string_view key, int slot, std::string_view color) {
  return engine::WriteJson(
      Json{{"t", "seat"}, {"index", index}, {"key", std::string(key)}, {"slot", slot}, {"color", std::string(color)}});
}

std::string SlotMessage(int slot, std::string_view color) {
  return engine::WriteJson(Json{{"t", "slot"}, {"slot", slot}, {"color", std::string(color)}});
}

std::string RefusedMessage(Refusal refusal) {
  return engine::WriteJson(Json{{"t", "refused"}, {"why", std::string(RefusalName(refusal))}});
}

std::string PongMessage(int64_t n, int64_t heldMicroseconds) {
  return engine::WriteJson(Json{{"t", "pong"}, {"n", n}, {"held", heldMicroseconds}});
}

}  // namespace game::web_controller
