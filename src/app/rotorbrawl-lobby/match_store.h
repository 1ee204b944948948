#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lobby {

using Clock = std::chrono::steady_clock;

enum class PlaceRole : uint8_t { Host, Member };

// One place in a match: the host's or a member's, from the answer that handed it out until
// its link to the relay ends or its token expires unused.
struct Place {
  uint16_t nodeId = 0;
  PlaceRole role = PlaceRole::Member;
  std::string address;  // who asked for it; counts against that address's caps
  std::string token;    // empty once presented to the relay
  Clock::time_point tokenExpires;
  bool linked = false;
};

struct MatchRecord {
  uint64_t networkId = 0;
  std::string name;
  int maxSize = 8;
  bool listed = true;
  std::string hostKey;  // the host's proof for changing the match
  uint16_t nextNodeId = 2;
  std::vector<Place> places;  // the host's first
  Clock::time_point createdAt;
  Clock::time_point lastLinked;  // when the relay last admitted one of its links

  const Place* HostPlace() const;
  int Size() const { return static_cast<int>(places.size()); }
};

// The match table. Each call is atomic on its own; a store shared by several processes
// keeps that promise per match, so checks that span matches (the per-address caps) may be
// passed by a few requests that race.
class MatchStore {
 public:
  virtual ~MatchStore() = default;

  // False when a match with that id is already there.
  virtual bool Insert(MatchRecord match) = 0;
  // Runs `change` on the match with no other call in between; false when there is none.
  virtual bool Update(uint64_t networkId, const std::function<void(MatchRecord& match)>& change) = 0;
  virtual bool Erase(uint64_t networkId) = 0;
  virtual std::optional<MatchRecord> Find(uint64_t networkId) const = 0;
  // Visits every match in order of creation; `visit` must not call the store.
  virtual void ForEach(const std::function<void(const MatchRecord& match)>& visit) const = 0;
  virtual size_t Count() const = 0;
};

}  // namespace lobby
