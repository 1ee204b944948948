#pragma once

#include <memory>
#include <string>

#include "net/wire/net_message.h"
#include "platform/base/result.h"
#include "platform/storage/json.h"

// A record as JSON, for people who debug peers: "class" names the record class and every
// field appears under its wire name, enumerations as their numbers.
namespace game {

engine::Json MessageToJson(const NetMessage& msg);

// Builds the record a JSON object describes. Fields left out keep the values a freshly built
// record holds; an unknown class or field, or a value of the wrong kind or out of range, is
// refused. Enumeration numbers are not limited to the named values, so that a peer's
// handling of odd numbers can be tried.
engine::Result<std::unique_ptr<NetMessage>> MessageFromJson(const engine::Json& json);

// One line in the form {"class": "SelectedDroneMsg", "drone": 2, "type": 6}.
std::string WriteMessageJsonLine(const engine::Json& json);

}  // namespace game
