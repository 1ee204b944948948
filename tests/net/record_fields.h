#pragma once

#include <string>
#include <vector>

#include "net/wire/net_message.h"

// Test helpers that go through every field of a record: one fills each field with a value
// that differs from its initial one, the other lists the fields as "name=value" lines.

// Sets every field to a value unlike its initial one (strings with multi-byte text), and
// `type` to the one the record's class is sent with.
void FillWithDistinctValues(game::NetMessage& msg);

std::vector<std::string> DescribeFields(const game::NetMessage& msg);

// A type that fits the record's class (the first, for a class that carries several).
game::MsgType TypeFor(std::string_view className);
