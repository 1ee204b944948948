/*
 * Holds what the lobby's command line can set, with in-class defaults, and pairs it with an error
 * text that callers must check before they use the settings.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby_relay.h"
#include "matchmaker.h"
#include "platform/http/http_message.h"

namespace lobby {

inline constexpr uint16_t kDefaultHttpPort = 25250;
inline constexpr uint16_t kDefaultRelayPort = 25251;

struct LobbySettings {
  bool help = false;
  bool version = false;
  bool verbose = false;
  std::string bindAddress = "0.0.0.0";
  uint16_t httpPort = kDefaultHttpPort;
  std::string publicAddress;
  MatchmakerLimits limits;
  engine::http::ServerLimits httpLimits;
  // Names only these two fields, so the relay's other settings keep the defaults of their own
  // type.
  RelaySettings relay{.bindAddress = "0.0.0.0", .port = kDefaultRelayPort};
};

struct LobbySettingsResult {
  LobbySettings settings;
  std::string error;  // empty when the command line is good
};

LobbySettingsResult ParseLobbyCommandLine(const std::vector<std::string>& arguments);
std::string LobbyUsageText();

}  // namespace lobby
