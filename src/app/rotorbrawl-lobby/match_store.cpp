/*
 * Gives a match's host place, or null when the first place is not a host's.
 */
#include "match_store.h"

namespace lobby {

const Place* MatchRecord::HostPlace() const {
  return !places.empty() && places.front().role == PlaceRole::Host ? &places.front() : nullptr;
}

}  // namespace lobby
