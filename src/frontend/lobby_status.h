#pragma once

#include <string>

namespace game {

// How this machine is in a lobby: through the matchmaking service, or on the local network
// as its host or as a guest.
enum class LobbyKind { Online, LocalHost, LocalGuest };

// The line a lobby screen shows about where the session stands, alike in both main menus.
class LobbyStatusLine {
 public:
  // Forgets the countdown followed so far, for a new lobby.
  void Reset();
  // `listening`: a local guest still waits to hear of a game.
  std::string Describe(LobbyKind kind, bool listening, float deltaTime);

 private:
  std::string Online(float deltaTime);
  static std::string LocalHost();
  static std::string LocalGuest(bool listening);

  // Clients are not told the host's countdown; they follow it from the moments the player
  // count changes, as the host restarts it then.
  int lastParticipants_ = 0;
  float countdownEstimate_ = 0.0f;
};

}  // namespace game
