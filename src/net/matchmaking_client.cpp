/*
 * Turns the game's matchmaking requests into HTTP calls and the service's JSON replies into
 * checked structs. Each operation builds a request, hands it to the HTTP service and returns at
 * once; the result reaches the caller's callback later. A reply passes two gates: its status must
 * be the one that operation expects, or Failure explains it, and its body, where one is read, must
 * parse completely, or BadAnswer is reported. The parsers return nullopt rather than a half-filled
 * struct, so a callback that sees success can use the data without checking it again.
 */
#include "net/matchmaking_client.h"

#include <limits>
#include <optional>
#include <utility>

#include "platform/http/http_service.h"
#include "platform/storage/json.h"

namespace game {
namespace {

using engine::Json;

// A longer text is treated as missing, not shortened, so a cut address or token can never be used.
constexpr size_t kMaxTextBytes = 255;
constexpr size_t kMaxErrorBytes = 200;

// Separates an outage from a refusal: 429, 503 or silence count as unavailable, while a 404 or 403
// is the service's verdict on this one request and leaves the flag false.
bool Unavailable(const engine::http::ClientAnswer& answer) {
  return !answer.answered || answer.status >= 500 || answer.status == 429;
}

// What went wrong, in words for the log: the service's own error text when it gave one.
ServiceAnswer Failure(const engine::http::ClientAnswer& answer) {
  ServiceAnswer failed;
  failed.serviceUnavailable = Unavailable(answer);
  // Without a reply there is no status or body to read, so the HTTP client's own error is the only
  // explanation.
  if (!answer.answered) {
    failed.extendedInfo = "no answer from the matchmaking service (" + answer.error + ")";
    return failed;
  }
  const engine::Result<Json> body = engine::ParseJson(answer.body);
  // The pointer refers into body, which lives until the function returns. The contains check has
  // to come first because a lookup in a const object needs the key to exist. A body that is no
  // JSON object gives null, and the status is reported instead.
  const Json* error = body && body->is_object() && body->contains("error") ? &(*body)["error"] : nullptr;
  failed.extendedInfo = error && error->is_string() ? error->get<std::string>().substr(0, kMaxErrorBytes)
                                                    : "the matchmaking service answered " + std::to_string(answer.status);
  return failed;
}

// A reply with the right status but an unusable body is flagged as unavailable too, since asking
// again at once would not help.
ServiceAnswer BadAnswer() { return {false, "the matchmaking service's answer is not one it should give", true}; }

// Gives nullopt for a missing key, a value that is no string and a text over the limit alike. An
// empty string is a valid result, so callers that need content must test for it.
std::optional<std::string> Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().size() > kMaxTextBytes) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// Accepts only JSON integers within min and max, both included; 3.0 is refused because it is
// stored as a floating-point number. The limit max must not be negative, as it is cast to unsigned
// below.
std::optional<int64_t> Whole(const Json& object, const char* key, int64_t min, int64_t max) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // Large values are refused while still unsigned: 18446744073709551615 would turn into -1 as an
  // int64_t.
  if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(max)) return std::nullopt;
  const int64_t value = found->get<int64_t>();
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Read as unsigned, so IDs above the int64_t range survive. Zero is refused, being the value of an
// unset networkId.
std::optional<uint64_t> NetworkId(const Json& object) {
  const auto found = object.find("networkId");
  if (found == object.end() || !found->is_number_unsigned() || found->get<uint64_t>() == 0) return std::nullopt;
  return found->get<uint64_t>();
}

// Shared by creating and joining. Relay address, port, network ID, node ID and token are required,
// and one bad field rejects the whole match.
std::optional<MatchInfo> ParseMatch(const std::string& body) {
  const engine::Result<Json> json = engine::ParseJson(body);
  if (!json || !json->is_object()) return std::nullopt;
  const auto relay = json->find("relay");
  if (relay == json->end() || !relay->is_object()) return std::nullopt;
  const std::optional<std::string> address = Text(*relay, "address");
  const std::optional<int64_t> port = Whole(*relay, "port", 1, 65535);
  const std::optional<uint64_t> networkId = NetworkId(*json);
  const std::optional<int64_t> nodeId = Whole(*json, "nodeId", 0, std::numeric_limits<uint16_t>::max());
  const std::optional<std::string> token = Text(*json, "accessToken");
  // The token must be present but may be empty, whereas an empty address is refused.
  if (!address || address->empty() || !port || !networkId || !nodeId || !token) return std::nullopt;
  MatchInfo match;
  match.address = *address;
  match.port = static_cast<int>(*port);
  match.networkId = *networkId;
  match.nodeId = static_cast<uint16_t>(*nodeId);
  match.accessToken = *token;
  // Only a creator needs the host key, so its absence is no error here; CreateMatch insists on it.
  match.hostKey = Text(*json, "hostKey").value_or("");
  match.name = Text(*json, "name").value_or("");
  return match;
}

// One malformed entry rejects the whole listing. An empty array is a success with no entries,
// which callers can tell from nullopt.
std::optional<std::vector<MatchInfoSnapshot>> ParseListing(const std::string& body) {
  const engine::Result<Json> json = engine::ParseJson(body);
  if (!json || !json->is_object()) return std::nullopt;
  const auto matches = json->find("matches");
  if (matches == json->end() || !matches->is_array()) return std::nullopt;
  std::vector<MatchInfoSnapshot> entries;
  for (const Json& entry : *matches) {
    if (!entry.is_object()) return std::nullopt;
    const std::optional<uint64_t> networkId = NetworkId(entry);
    const std::optional<int64_t> size = Whole(entry, "size", 0, 1 << 16);
    const std::optional<int64_t> maxSize = Whole(entry, "maxSize", 0, 1 << 16);
    if (!networkId || !size || !maxSize) return std::nullopt;
    // The name is for display only, so a missing or overlong one becomes empty and the entry
    // stays.
    entries.push_back({*networkId, Text(entry, "name").value_or(""), static_cast<int>(*size), static_cast<int>(*maxSize)});
  }
  return entries;
}

}  // namespace

void MatchmakingClient::ListMatches(int page, int pageSize, const std::string& nameFilter, ListAnswer answer) {
  engine::http::ClientRequest request;
  request.url = service_;
  request.path = "/v1/matches?page=" + std::to_string(page) + "&size=" + std::to_string(pageSize) +
                 (nameFilter.empty() ? "" : "&name=" + engine::http::EncodeQueryValue(nameFilter));
  // The handler owns the callback and does not capture this, so a late reply touches nothing of
  // the client. The same holds for the other operations.
  http_.Send(std::move(request), [answer = std::move(answer)](const engine::http::ClientAnswer& reply) {
    if (!reply.answered || reply.status != 200) return answer(Failure(reply), {});
    const std::optional<std::vector<MatchInfoSnapshot>> entries = ParseListing(reply.body);
    if (!entries) return answer(BadAnswer(), {});
    answer({true, {}, false}, *entries);
  });
}

void MatchmakingClient::CreateMatch(const std::string& name, int size, bool advertise, MatchAnswer answer) {
  engine::http::ClientRequest request;
  request.method = "POST";
  request.url = service_;
  request.path = "/v1/matches";
  request.body = engine::WriteJson(Json{{"name", name}, {"size", size}, {"listed", advertise}});
  http_.Send(std::move(request), [answer = std::move(answer)](const engine::http::ClientAnswer& reply) {
    if (!reply.answered || reply.status != 201) return answer(Failure(reply), {});
    const std::optional<MatchInfo> match = ParseMatch(reply.body);
    // Without the key the creator could not authorize SetMatchListed later, so such a match counts
    // as a bad answer.
    if (!match || match->hostKey.empty()) return answer(BadAnswer(), {});
    answer({true, {}, false}, *match);
  });
}

void MatchmakingClient::JoinMatch(uint64_t networkId, MatchAnswer answer) {
  engine::http::ClientRequest request;
  request.method = "POST";
  request.url = service_;
  request.path = "/v1/matches/" + std::to_string(networkId) + "/join";
  request.body = "{}";
  http_.Send(std::move(request), [answer = std::move(answer)](const engine::http::ClientAnswer& reply) {
    if (!reply.answered || reply.status != 200) return answer(Failure(reply), {});
    const std::optional<MatchInfo> match = ParseMatch(reply.body);
    if (!match) return answer(BadAnswer(), {});
    answer({true, {}, false}, *match);
  });
}

// Success rests on status 200 alone; the reply's body is not read. The host key goes in the
// authorization header, not in the path or body.
void MatchmakingClient::SetMatchListed(uint64_t networkId, bool listed, const std::string& hostKey, BasicAnswer answer) {
  engine::http::ClientRequest request;
  request.method = "PUT";
  request.url = service_;
  request.path = "/v1/matches/" + std::to_string(networkId) + "/listed";
  request.body = engine::WriteJson(Json{{"listed", listed}});
  request.authorization = "Bearer " + hostKey;
  http_.Send(std::move(request), [answer = std::move(answer)](const engine::http::ClientAnswer& reply) {
    if (!reply.answered || reply.status != 200) return answer(Failure(reply));
    answer({true, {}, false});
  });
}

}  // namespace game
