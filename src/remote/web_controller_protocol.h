#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/result.h"

// What the browser controller's page and the game say to each other over its WebSocket: one
// JSON object a message, its kind in "t". Every field is known and typed; anything else is
// refused whole.
namespace game::web_controller {

// "join": a page that wants a seat. A new one names the room code shown on the screen; one
// that had a seat names its index and the key it was given with it.
struct JoinRequest {
  std::optional<std::string> code;
  std::optional<int32_t> index;
  std::optional<std::string> key;
};

// "in": the controls as they are now. The stick in −1 … 1 (y up), the lift buttons and the
// secondary-fire switch held or not; `fire` is true in the one message sent when the primary
// button went down.
struct ControlState {
  float x = 0.0f;
  float y = 0.0f;
  bool up = false;
  bool down = false;
  bool fire = false;
  bool secondary = false;
};

// "ping": the page measures how long the game takes to answer.
struct Ping {
  int64_t n = 0;
};

using PageMessage = std::variant<JoinRequest, ControlState, Ping>;

inline constexpr size_t kMaxCodeLength = 16;
inline constexpr size_t kMaxKeyLength = 64;

// Why a text is refused is told in words fit for a log line (what came from the page escaped).
engine::Result<PageMessage> ParsePageMessage(std::string_view text);

// Why the game would not seat a page, as the page tells its player.
enum class Refusal { WrongCode, AllSeatsTaken, TooManyTries, NotNow, NewRound, SeatTaken };
std::string_view RefusalName(Refusal refusal);

// The game's side. `slot` is the player slot (1 … 4) whose drone the phone flies, 0 while it
// has none yet; `color` is that slot's drone colour as CSS ("#rrggbb"), empty with no slot.
std::string SeatMessage(int32_t index, std::string_view key, int slot, std::string_view color);
std::string SlotMessage(int slot, std::string_view color);
std::string RefusedMessage(Refusal refusal);
std::string PongMessage(int64_t n, int64_t heldMicroseconds);

}  // namespace game::web_controller
