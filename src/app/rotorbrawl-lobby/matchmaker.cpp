/*
 * Decides who may open, join and change matches, and keeps the match table in step with the relay.
 * A create or join passes the address's rate limit and caps, draws its secrets and stores a place
 * with an unused token. The relay later brings that token to Admit, which links the place; Depart
 * or Sweep frees it. There is no lock here: changes to one match run inside the store's Update,
 * while the rate limiters have no guard, so Create and Join must not run concurrently with
 * themselves.
 */
#include "matchmaker.h"

#include <algorithm>
#include <cctype>

#include "platform/random/secure_random.h"

namespace lobby {
namespace {

constexpr size_t kSecretBytes = 32;
constexpr int kNetworkIdAttempts = 8;
constexpr uint16_t kHostNodeId = 1;

// Compares secrets in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b) {
  // Returning early here tells a caller only that the length is wrong. Two empty strings count as
  // equal.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // XOR leaves bits only where the bytes differ and OR keeps them: 'a' against 'c' gives 0x02, and
  // no later byte can clear it.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::string Lowered(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char may hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

Place NewPlace(uint16_t nodeId, PlaceRole role, const std::string& address, std::string token,
               Clock::time_point expires) {
  return Place{nodeId, role, address, std::move(token), expires, false};
}

}  // namespace

const char* RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None: return "";
    case Refusal::NoSuchMatch: return "no such match";
    case Refusal::MatchFull: return "match is full";
    case Refusal::NotHost: return "only the match's host may change it";
    case Refusal::RateLimited: return "too many requests from this address, try again later";
    case Refusal::AddressHostsTooMany: return "this address hosts too many matches";
    case Refusal::AddressHoldsTooMany: return "this address holds too many places in matches";
    case Refusal::ServiceFull: return "the service holds as many matches as it can";
    case Refusal::NoRandomness: return "the service cannot make tokens now";
  }
  // Reached only by a value outside the enum. With no default case, compilers can warn when a new
  // refusal lacks its text.
  return "refused";
}

Matchmaker::Matchmaker(MatchStore& store, MatchmakerLimits limits)
    : store_(store),
      limits_(limits),
      creates_(limits.createsPerMinute, limits.createBurst),
      joins_(limits.joinsPerMinute, limits.joinBurst) {}

ListPage Matchmaker::List(const ListQuery& query) const {
  ListPage page;
  const std::string filter = Lowered(query.nameFilter);
  // Pages count from zero: page 2 of size 100 starts at position 200.
  const long first = static_cast<long>(query.page) * query.pageSize;
  store_.ForEach([&](const MatchRecord& match) {
    if (!match.listed) return;
    if (!filter.empty() && Lowered(match.name).find(filter) == std::string::npos) return;
    // Counts every match that passes the filter, also those off the page, so the visit cannot stop
    // early. For page 1 of size 2, first is 2 and the matches at positions 2 and 3 are taken.
    const long position = page.total++;
    if (position < first || static_cast<int>(page.entries.size()) >= query.pageSize) return;
    page.entries.push_back(ListEntry{match.networkId, match.name, match.Size(), match.maxSize});
  });
  return page;
}

TicketOutcome Matchmaker::Create(const std::string& name, int maxSize, bool listed, const std::string& address,
                                 Clock::time_point now) {
  if (const Refusal refusal = CheckCreate(address, now); refusal != Refusal::None) return {std::nullopt, refusal};
  const engine::Result<std::string> token = engine::SecureRandomHex(kSecretBytes);
  const engine::Result<std::string> hostKey = engine::SecureRandomHex(kSecretBytes);
  if (!token || !hostKey) return {std::nullopt, Refusal::NoRandomness};
  // Insert refuses an id that is already in use, so each attempt draws a new one. The record is
  // rebuilt because the last one was moved into the call; the token and host key were copied into
  // it and can serve again.
  for (int attempt = 0; attempt < kNetworkIdAttempts; ++attempt) {
    const std::optional<uint64_t> networkId = NewNetworkId();
    if (!networkId) return {std::nullopt, Refusal::NoRandomness};
    MatchRecord match;
    match.networkId = *networkId;
    match.name = name;
    match.maxSize = maxSize;
    match.listed = listed;
    match.hostKey = *hostKey;
    match.nextNodeId = kHostNodeId + 1;
    match.places.push_back(NewPlace(kHostNodeId, PlaceRole::Host, address, *token, now + limits_.tokenLifetime));
    match.createdAt = now;
    match.lastLinked = now;
    if (store_.Insert(std::move(match))) {
      return {Ticket{*networkId, kHostNodeId, name, maxSize, *token, *hostKey}, Refusal::None};
    }
  }
  return {std::nullopt, Refusal::NoRandomness};
}

Refusal Matchmaker::CheckCreate(const std::string& address, Clock::time_point now) {
  // Goes first and uses up allowance even when a later check refuses, so repeated refused creates
  // still run into the rate limit.
  if (!creates_.Allow(address, now)) return Refusal::RateLimited;
  // This count, the scan below and the later Insert are separate store calls, so the caps are
  // exact only while creates run one at a time.
  if (static_cast<int>(store_.Count()) >= limits_.maxMatches) return Refusal::ServiceFull;
  if (MatchesHostedBy(address) >= limits_.matchesPerAddress) return Refusal::AddressHostsTooMany;
  return Refusal::None;
}

TicketOutcome Matchmaker::Join(uint64_t networkId, const std::string& address, Clock::time_point now) {
  if (!joins_.Allow(address, now)) return {std::nullopt, Refusal::RateLimited};
  if (PlacesHeldBy(address) >= limits_.placesPerAddress) return {std::nullopt, Refusal::AddressHoldsTooMany};
  // Drawn before Update, so that a failure leaves the match untouched and the store is not held
  // meanwhile.
  const engine::Result<std::string> token = engine::SecureRandomHex(kSecretBytes);
  if (!token) return {std::nullopt, Refusal::NoRandomness};
  // This refusal stands when the match does not exist, since the callback then never runs.
  TicketOutcome outcome{std::nullopt, Refusal::NoSuchMatch};
  store_.Update(networkId, [&](MatchRecord& match) {
    // After node id 65535 is handed out the 16-bit counter wraps to 0. Refusing from then on keeps
    // ids from being reused within a match, even when places are free.
    if (match.Size() >= match.maxSize || match.nextNodeId == 0) {
      outcome.refusal = Refusal::MatchFull;
      return;
    }
    const uint16_t nodeId = match.nextNodeId++;
    match.places.push_back(NewPlace(nodeId, PlaceRole::Member, address, *token, now + limits_.tokenLifetime));
    outcome = {Ticket{networkId, nodeId, match.name, match.maxSize, *token, {}}, Refusal::None};
  });
  return outcome;
}

Refusal Matchmaker::SetListed(uint64_t networkId, const std::string& hostKey, bool listed) {
  Refusal refusal = Refusal::NoSuchMatch;
  store_.Update(networkId, [&](MatchRecord& match) {
    if (!SameSecret(match.hostKey, hostKey)) {
      refusal = Refusal::NotHost;
      return;
    }
    match.listed = listed;
    refusal = Refusal::None;
  });
  return refusal;
}

bool Matchmaker::Admit(const LinkRequest& link, Clock::time_point now) {
  bool admitted = false;
  store_.Update(link.networkId, [&](MatchRecord& match) {
    for (Place& place : match.places) {
      // The role must match as well as the id, so a member's link cannot take the host's place.
      if (place.nodeId != link.nodeId || place.role != link.role) continue;
      // A spent token is stored as empty, and SameSecret would find it equal to an empty one from
      // the link, hence the separate check.
      if (place.linked || place.token.empty() || !SameSecret(place.token, link.token)) return;
      // Cleared before the expiry check, so a late token is spent too. Its place stays unlinked
      // until Sweep deals with it.
      place.token.clear();
      if (now > place.tokenExpires) return;
      place.linked = true;
      match.lastLinked = now;
      admitted = true;
      return;
    }
  });
  return admitted;
}

void Matchmaker::Depart(uint64_t networkId, uint16_t nodeId, PlaceRole role) {
  if (role == PlaceRole::Host) {
    store_.Erase(networkId);
    return;
  }
  // Does nothing when the match is already gone, for example because its host left first.
  store_.Update(networkId, [&](MatchRecord& match) {
    std::erase_if(match.places, [&](const Place& place) { return place.role == role && place.nodeId == nodeId; });
  });
}

std::vector<uint64_t> Matchmaker::Sweep(Clock::time_point now, const LastTraffic& lastTraffic) {
  std::vector<uint64_t> ids;
  // Ids are gathered first because a ForEach visitor must not call the store, and the loop below
  // updates and erases.
  store_.ForEach([&](const MatchRecord& match) { ids.push_back(match.networkId); });
  std::vector<uint64_t> removed;
  for (const uint64_t id : ids) {
    bool idle = false;
    // Asked outside Update, so that the callback does not run while the store holds the match.
    const std::optional<Clock::time_point> traffic = lastTraffic(id);
    store_.Update(id, [&](MatchRecord& match) {
      // Only member places are freed here. An unlinked host place stays, and the idle rule below
      // decides about the whole match.
      std::erase_if(match.places, [&](const Place& place) {
        return place.role == PlaceRole::Member && !place.linked && now > place.tokenExpires;
      });
      const Place* host = match.HostPlace();
      const bool hostLinked = host && host->linked;
      const bool anyMemberLinked = std::any_of(match.places.begin(), match.places.end(), [](const Place& place) {
        return place.role == PlaceRole::Member && place.linked;
      });
      // A host waiting alone in its lobby has nothing to send; its link's own pings keep the
      // relay's connection, and so the match, alive.
      if (hostLinked && !anyMemberLinked) return;
      // The later of the last admission and the last traffic counts. With a 45 s timeout, a link
      // admitted at 100 s and traffic at 130 s, the match stays until 175 s have passed.
      const Clock::time_point last = std::max(match.lastLinked, traffic.value_or(match.lastLinked));
      // Without a linked host the match's age decides, whatever its members send.
      idle = !hostLinked ? now - match.createdAt > limits_.idleTimeout : now - last > limits_.idleTimeout;
    });
    // Erase reports whether the match was still there, so only ids removed by this call are
    // returned.
    if (idle && store_.Erase(id)) removed.push_back(id);
  }
  return removed;
}

int Matchmaker::MatchesHostedBy(const std::string& address) const {
  int count = 0;
  store_.ForEach([&](const MatchRecord& match) {
    const Place* host = match.HostPlace();
    count += host && host->address == address ? 1 : 0;
  });
  return count;
}

int Matchmaker::PlacesHeldBy(const std::string& address) const {
  int count = 0;
  store_.ForEach([&](const MatchRecord& match) {
    // Host places are left out; they fall under the cap on hosted matches.
    for (const Place& place : match.places) count += place.role == PlaceRole::Member && place.address == address ? 1 : 0;
  });
  return count;
}

std::optional<uint64_t> Matchmaker::NewNetworkId() const {
  // Zero would read as "no match" to a client; below 2^53 so that any JSON reader keeps it
  // exact even as a number.
  for (int attempt = 0; attempt < kNetworkIdAttempts; ++attempt) {
    const engine::Result<uint64_t> drawn = engine::SecureRandomUint64();
    if (!drawn) return std::nullopt;
    // Keeps the top 53 of 64 bits. The result is zero only for draws below 2048, and then another
    // is drawn.
    const uint64_t id = *drawn >> 11;
    if (id != 0) return id;
  }
  return std::nullopt;
}

}  // namespace lobby
