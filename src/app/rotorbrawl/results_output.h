#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "match/game_engine.h"

namespace app {

using ResultRows = std::vector<game::GameEngine::ResultRow>;

// The results table of a local match: one line per drone, or JSON with each drone's summary
// and the totals.
void PrintResults(const ResultRows& rows, bool json, std::ostream& out);

// The results table of a network match, the same on every machine: only what every machine
// agrees on (no per-machine counters, no "human" colour); the JSON form names this machine's
// player apart from the table.
void PrintNetworkResults(const ResultRows& rows, bool json, const std::string& thisPlayerId, std::ostream& out);

}  // namespace app
