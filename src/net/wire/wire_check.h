#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "net/wire/net_message.h"
#include "net/wire/wire_classes.h"

// What a record must hold to travel. The decoder refuses a buffer that breaks one of these
// rules and the encoder refuses to write one, so that nothing is sent that no peer accepts.
namespace game {

constexpr bool IsEnumValue(const EnumClass& enumClass, int32_t number) { return number >= 0 && number <= enumClass.last; }

inline bool IsWireFloat(float value) { return std::isfinite(value); }

// Why the record cannot travel, in the decoder's words ("member 'drone' holds 99, which is no
// Drone"); empty when it can. Strings are checked by the stream writer itself.
std::string RecordProblem(const NetMessage& msg);

}  // namespace game
