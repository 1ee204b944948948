#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/http/url.h"

namespace engine {
class HttpService;
}  // namespace engine

namespace game {

// A listing entry.
struct MatchInfoSnapshot {
  uint64_t networkId = 0;
  std::string name;
  int currentSize = 0;
  int maxSize = 0;
};

// A match created or joined: where its relay is, and this machine's place and token in it.
struct MatchInfo {
  std::string address;  // the relay's
  int port = 0;
  uint64_t networkId = 0;
  uint16_t nodeId = 0;
  std::string accessToken;
  std::string hostKey;  // the host's proof for changing its match; empty for a member
  std::string name;
};

struct ServiceAnswer {
  bool success = false;
  // The service's words on a failure (its error text, or why no answer came).
  std::string extendedInfo;
  // The service could not be reached, was overloaded or broken, or rationed this address:
  // asking again at once would not help.
  bool serviceUnavailable = false;
};

// The matchmaking service's operations as the game uses them. Every answer comes later, at
// the start of a frame, on the frame thread.
class MatchmakingClient {
 public:
  using ListAnswer = std::function<void(const ServiceAnswer& answer, const std::vector<MatchInfoSnapshot>& entries)>;
  using MatchAnswer = std::function<void(const ServiceAnswer& answer, const MatchInfo& match)>;
  using BasicAnswer = std::function<void(const ServiceAnswer& answer)>;

  MatchmakingClient(engine::HttpService& http, const engine::http::Url& service) : http_(http), service_(service) {}

  void ListMatches(int page, int pageSize, const std::string& nameFilter, ListAnswer answer);
  void CreateMatch(const std::string& name, int size, bool advertise, MatchAnswer answer);
  void JoinMatch(uint64_t networkId, MatchAnswer answer);
  void SetMatchListed(uint64_t networkId, bool listed, const std::string& hostKey, BasicAnswer answer);

  const engine::http::Url& service() const { return service_; }

 private:
  engine::HttpService& http_;
  engine::http::Url service_;
};

}  // namespace game
