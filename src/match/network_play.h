#pragma once

#include <string>

namespace game {

class NetMessage;

// This machine's side of a network match, as the match controller and the drones see the
// session: who this player is, whether this machine hosts, and the two ways a record goes to
// every peer. Outside a running session nothing is sent.
namespace NetworkPlay {

bool IsMatch();
bool IsHost();
// Whether `id` names this machine's own player. Never true outside a network match, where
// every drone's ID is empty.
bool IsThisPlayer(const std::string& id);
// Once, reliably: shots, spawns, the end of the match.
void Announce(const NetMessage& msg);
// Often, unreliably: drone and game state, replaced by the next record.
void Report(const NetMessage& msg);

}  // namespace NetworkPlay
}  // namespace game
