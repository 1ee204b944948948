#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "matchmaker.h"
#include "platform/http/http_message.h"

namespace lobby {

// Where clients are told to find the relay.
struct RelayAddress {
  std::string publicAddress;  // empty: the address the request came in on
  uint16_t port = 0;
};

// The matchmaking API over HTTP with JSON bodies:
//   GET  /v1/matches?page=P&size=N&name=TEXT   the listed matches, in order of creation
//   POST /v1/matches          {"name": "...", "size": 8, "listed": true}     create; 201
//   POST /v1/matches/ID/join  {}                                            join
//   PUT  /v1/matches/ID/listed {"listed": false}   with "Authorization: Bearer HOSTKEY"
//   GET  /v1/health
// Errors are {"error": "..."} with a 4xx status (503 while the service is full); a refused
// request changes nothing.
class LobbyApi {
 public:
  LobbyApi(Matchmaker& matchmaker, RelayAddress relay) : matchmaker_(matchmaker), relay_(std::move(relay)) {}

  engine::http::Response Handle(const engine::http::Request& request);

 private:
  engine::http::Response List(const engine::http::Request& request, const std::map<std::string, std::string>& query);
  engine::http::Response Create(const engine::http::Request& request);
  engine::http::Response Join(const engine::http::Request& request, uint64_t networkId);
  engine::http::Response SetListed(const engine::http::Request& request, uint64_t networkId);
  engine::http::Response Health() const;
  engine::http::Response TicketAnswer(const engine::http::Request& request, const Ticket& ticket, unsigned status) const;

  Matchmaker& matchmaker_;
  RelayAddress relay_;
};

}  // namespace lobby
