#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match_store.h"
#include "rate_limiter.h"

namespace lobby {

struct MatchmakerLimits {
  int maxMatchSize = 8;
  int maxMatches = 480;          // eight links each stay under what one relay host holds
  int matchesPerAddress = 4;     // matches hosted from one address at once
  int placesPerAddress = 16;     // member places (waiting or linked) held by one address
  double createsPerMinute = 20;
  double createBurst = 6;
  double joinsPerMinute = 60;
  double joinBurst = 12;
  int maxPageSize = 100;
  std::chrono::milliseconds tokenLifetime{120000};
  // A match whose host has not linked, or whose members pass nothing, for this long goes.
  std::chrono::milliseconds idleTimeout{45000};
};

enum class Refusal : uint8_t {
  None,
  NoSuchMatch,
  MatchFull,
  NotHost,
  RateLimited,
  AddressHostsTooMany,
  AddressHoldsTooMany,
  ServiceFull,
  NoRandomness,
};

// The text a client is given for a refusal.
const char* RefusalText(Refusal refusal);

struct ListQuery {
  int page = 0;
  int pageSize = 100;
  std::string nameFilter;  // part of the name, letters matched in either case; empty: any
};

struct ListEntry {
  uint64_t networkId = 0;
  std::string name;
  int size = 0;
  int maxSize = 0;
};

struct ListPage {
  std::vector<ListEntry> entries;
  int total = 0;  // listed matches that pass the filter, on every page
};

// What a create or join hands to the one who asked: its place and the token for the relay.
struct Ticket {
  uint64_t networkId = 0;
  uint16_t nodeId = 0;
  std::string name;
  int maxSize = 0;
  std::string token;
  std::string hostKey;  // create only
};

struct TicketOutcome {
  std::optional<Ticket> ticket;
  Refusal refusal = Refusal::None;
};

// What a link to the relay asks for, as the relay read it from its first frame.
struct LinkRequest {
  uint64_t networkId = 0;
  uint16_t nodeId = 0;
  PlaceRole role = PlaceRole::Member;
  std::string token;
};

// The service's rules over a match table. List, Create, Join and SetListed come from the
// HTTP thread; Admit, Depart and Sweep from the relay's.
class Matchmaker {
 public:
  using LastTraffic = std::function<std::optional<Clock::time_point>(uint64_t networkId)>;

  Matchmaker(MatchStore& store, MatchmakerLimits limits);

  ListPage List(const ListQuery& query) const;
  TicketOutcome Create(const std::string& name, int maxSize, bool listed, const std::string& address,
                       Clock::time_point now);
  TicketOutcome Join(uint64_t networkId, const std::string& address, Clock::time_point now);
  Refusal SetListed(uint64_t networkId, const std::string& hostKey, bool listed);

  // True when the link's token is the one handed out for that place, unused and unexpired.
  // A token that matches is used up, also when it came too late; a wrong one changes nothing.
  bool Admit(const LinkRequest& link, Clock::time_point now);
  // A link the relay admitted has gone: a host takes its match with it, a member frees its
  // place.
  void Depart(uint64_t networkId, uint16_t nodeId, PlaceRole role);
  // Frees the places whose tokens expired unused and removes the matches that have gone
  // idle; returns the ids of the matches removed, whose relay networks are to be closed.
  std::vector<uint64_t> Sweep(Clock::time_point now, const LastTraffic& lastTraffic);

  const MatchmakerLimits& limits() const { return limits_; }

 private:
  Refusal CheckCreate(const std::string& address, Clock::time_point now);
  int MatchesHostedBy(const std::string& address) const;
  int PlacesHeldBy(const std::string& address) const;
  std::optional<uint64_t> NewNetworkId() const;

  MatchStore& store_;
  MatchmakerLimits limits_;
  RateLimiter creates_;
  RateLimiter joins_;
};

}  // namespace lobby
