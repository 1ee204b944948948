/*
 * Turns HTTP requests into calls on the matchmaker and its outcomes back into JSON answers. Handle
 * picks the action from path and method; the action checks its query or body in full before it
 * calls the matchmaker, so malformed input changes nothing there. Refusals are logged and given
 * their status in one place, while a ticket granted by Create or Join is written out by
 * TicketAnswer. Between requests the object keeps just the matchmaker reference and the relay's
 * address.
 */
#include "lobby_api.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "log_text.h"
#include "platform/http/url.h"
#include "platform/log/log.h"
#include "platform/storage/json.h"

namespace lobby {
namespace {

using engine::Json;
using engine::http::Request;
using engine::http::Response;

// A player's name of 24 characters in any script and the number the game adds to it.
constexpr size_t kMaxNameBytes = 128;
// Keeps a page number well inside int, so List can narrow the long it parsed without loss.
constexpr int kMaxPage = 1000000;
constexpr std::string_view kMatches = "/v1/matches";

Response Error(unsigned status, std::string_view text) {
  return {status, engine::WriteJson(Json{{"error", text}})};
}

// Going over an address's limits gives 429 and a shortage on the service's side 503, so a client
// can tell the two apart. Without a default label the compiler can warn about a Refusal not
// handled here; the 400 at the end is for values outside the enumerators.
unsigned StatusOf(Refusal refusal) {
  switch (refusal) {
    case Refusal::None: return 200;
    case Refusal::NoSuchMatch: return 404;
    case Refusal::MatchFull: return 409;
    case Refusal::NotHost: return 403;
    case Refusal::RateLimited:
    case Refusal::AddressHostsTooMany:
    case Refusal::AddressHoldsTooMany: return 429;
    case Refusal::ServiceFull:
    case Refusal::NoRandomness: return 503;
  }
  return 400;
}

// Takes the whole text or nothing: from_chars stops at the first character it cannot use, so "12x"
// fails the end check. A leading minus is read, a plus sign or a space is refused, and a value too
// large for long is an error.
std::optional<long> Integer(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Twenty digits are the length of the largest uint64_t, 18446744073709551615. A larger number of
// that length, such as 99999999999999999999, passes the first test and is refused by from_chars as
// out of range. Zero is no valid id either.
std::optional<uint64_t> NetworkId(std::string_view text) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value == 0) return std::nullopt;
  return value;
}

bool IsGoodName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || !engine::IsValidUtf8(name)) return false;
  for (const char c : name) {
    // Single bytes are enough to look at, since in valid UTF-8 a byte below 0x80 never occurs
    // inside a longer character. Without the cast, bytes from 0x80 up would be negative where char
    // is signed and would pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

// The body as a JSON object; an empty body reads as an empty object.
std::optional<Json> BodyObject(const Request& request) {
  if (request.body.empty()) return Json::object();
  engine::Result<Json> body = engine::ParseJson(request.body);
  // Valid JSON of another kind, such as [] or 5, is refused just like text that does not parse;
  // the callers answer both with the same 400.
  if (!body || !body->is_object()) return std::nullopt;
  return std::move(body).value();
}

std::string MatchText(uint64_t networkId) { return "match " + std::to_string(networkId); }

// The client learns just the refusal's text and status; `about` goes to the log alone. Create
// passes the name through QuotedForLog first, as it is text the client chose.
Response Refused(std::string_view what, const Request& request, Refusal refusal, std::string_view about) {
  engine::Log::Info(std::string(what) + " from " + request.remoteAddress + " refused: " + RefusalText(refusal) +
                    (about.empty() ? "" : " (" + std::string(about) + ")"));
  return Error(StatusOf(refusal), RefusalText(refusal));
}

}  // namespace

// A known path with the wrong method gives 405, an unknown path 404. The id is checked for its
// form here; whether such a match exists is for the matchmaker to say.
Response LobbyApi::Handle(const Request& request) {
  const std::optional<engine::http::Target> target = engine::http::ParseTarget(request.target);
  if (!target) return Error(400, "malformed request target");
  const std::string& path = target->path;
  if (path == kMatches) {
    if (request.method == "GET") return List(request, target->query);
    if (request.method == "POST") return Create(request);
    return Error(405, "method not allowed");
  }
  if (path == "/v1/health") {
    if (request.method == "GET") return Health();
    return Error(405, "method not allowed");
  }
  // The min keeps substr from throwing on a path shorter than kMatches. For "/v1/matches/42/join"
  // the rest is "/42/join", the second slash stands at 3, the id is "42" and the action "/join".
  // "/v1/matchesX" leaves "X", which has no leading slash and gives 404.
  const std::string_view rest = std::string_view(path).substr(std::min(path.size(), kMatches.size()));
  if (!path.starts_with(kMatches) || !rest.starts_with('/')) return Error(404, "no such resource");
  const size_t slash = rest.find('/', 1);
  const std::optional<uint64_t> networkId = NetworkId(rest.substr(1, slash == std::string_view::npos ? slash : slash - 1));
  const std::string_view action = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  if (!networkId || (action != "/join" && action != "/listed")) return Error(404, "no such resource");
  if (action == "/join") {
    if (request.method != "POST") return Error(405, "method not allowed");
    return Join(request, *networkId);
  }
  if (request.method != "PUT") return Error(405, "method not allowed");
  return SetListed(request, *networkId);
}

// A missing parameter keeps its default, which for the size is the largest page allowed. A value
// that is present but out of range gives a 400 and is not clamped.
Response LobbyApi::List(const Request& request, const std::map<std::string, std::string>& values) {
  ListQuery query;
  query.pageSize = matchmaker_.limits().maxPageSize;
  if (const auto page = values.find("page"); page != values.end()) {
    const std::optional<long> value = Integer(page->second);
    if (!value || *value < 0 || *value > kMaxPage) return Error(400, "page must be a whole number from 0");
    query.page = static_cast<int>(*value);
  }
  if (const auto size = values.find("size"); size != values.end()) {
    const std::optional<long> value = Integer(size->second);
    if (!value || *value < 1 || *value > matchmaker_.limits().maxPageSize) {
      return Error(400, "size must be a whole number from 1 to " + std::to_string(matchmaker_.limits().maxPageSize));
    }
    query.pageSize = static_cast<int>(*value);
  }
  if (const auto name = values.find("name"); name != values.end()) {
    // An empty filter and control characters pass here, unlike in IsGoodName.
    if (name->second.size() > kMaxNameBytes || !engine::IsValidUtf8(name->second)) {
      return Error(400, "name filter too long or not UTF-8");
    }
    query.nameFilter = name->second;
  }
  const ListPage page = matchmaker_.List(query);
  Json matches = Json::array();
  for (const ListEntry& entry : page.entries) {
    matches.push_back({{"networkId", entry.networkId}, {"name", entry.name}, {"size", entry.size}, {"maxSize", entry.maxSize}});
  }
  engine::Log::Debug("list from " + request.remoteAddress + ": " + std::to_string(page.entries.size()) + " of " +
                     std::to_string(page.total));
  // page and pageSize repeat the values used, so a client that left them out learns the defaults.
  return {200, engine::WriteJson(Json{{"matches", matches}, {"page", query.page}, {"pageSize", query.pageSize},
                                      {"total", page.total}})};
}

// Only the name is required; without the other fields the match gets the largest size allowed and
// is listed.
Response LobbyApi::Create(const Request& request) {
  const std::optional<Json> body = BodyObject(request);
  if (!body) return Error(400, "the body must be a JSON object");
  const auto name = body->find("name");
  if (name == body->end() || !name->is_string() || !IsGoodName(name->get_ref<const std::string&>())) {
    return Error(400, "name must be text of 1 to " + std::to_string(kMaxNameBytes) + " bytes without control characters");
  }
  int size = matchmaker_.limits().maxMatchSize;
  if (const auto given = body->find("size"); given != body->end()) {
    // The type test has to come first, since get<long> throws on a string. A size written as 8.0
    // counts as floating point and is refused.
    if (!given->is_number_integer() || given->get<long>() < 2 || given->get<long>() > matchmaker_.limits().maxMatchSize) {
      return Error(400, "size must be a whole number from 2 to " + std::to_string(matchmaker_.limits().maxMatchSize));
    }
    size = given->get<int>();
  }
  bool listed = true;
  if (const auto given = body->find("listed"); given != body->end()) {
    if (!given->is_boolean()) return Error(400, "listed must be true or false");
    listed = given->get<bool>();
  }
  // Refers into body, which has to stay alive and unchanged until the log line below is written.
  const std::string& matchName = name->get_ref<const std::string&>();
  const TicketOutcome outcome = matchmaker_.Create(matchName, size, listed, request.remoteAddress, Clock::now());
  if (!outcome.ticket) return Refused("create", request, outcome.refusal, QuotedForLog(matchName));
  engine::Log::Info("create from " + request.remoteAddress + ": " + MatchText(outcome.ticket->networkId) + " " +
                    QuotedForLog(matchName) + ", size " + std::to_string(size) + (listed ? "" : ", unlisted"));
  return TicketAnswer(request, *outcome.ticket, 201);
}

Response LobbyApi::Join(const Request& request, uint64_t networkId) {
  // Nothing in the body is used, but one that is sent must still be a JSON object; an empty body
  // passes.
  if (!BodyObject(request)) return Error(400, "the body must be a JSON object");
  const TicketOutcome outcome = matchmaker_.Join(networkId, request.remoteAddress, Clock::now());
  if (!outcome.ticket) return Refused("join", request, outcome.refusal, MatchText(networkId));
  engine::Log::Info("join from " + request.remoteAddress + ": " + MatchText(networkId) + ", node " +
                    std::to_string(outcome.ticket->nodeId));
  return TicketAnswer(request, *outcome.ticket, 200);
}

Response LobbyApi::SetListed(const Request& request, uint64_t networkId) {
  constexpr std::string_view kBearer = "Bearer ";
  // Tested before the body, so a request without a key gets 401 whatever else it holds. The match
  // is exact: "bearer " in small letters is refused.
  if (!request.authorization.starts_with(kBearer)) return Error(401, "the host's key is needed (Authorization: Bearer)");
  const std::optional<Json> body = BodyObject(request);
  if (!body) return Error(400, "the body must be a JSON object");
  const auto listed = body->find("listed");
  // There is no default as in Create: leaving `listed` out is an error.
  if (listed == body->end() || !listed->is_boolean()) return Error(400, "listed must be true or false");
  const std::string hostKey = request.authorization.substr(kBearer.size());
  const Refusal refusal = matchmaker_.SetListed(networkId, hostKey, listed->get<bool>());
  if (refusal != Refusal::None) return Refused("listing change", request, refusal, MatchText(networkId));
  engine::Log::Info("listing change from " + request.remoteAddress + ": " + MatchText(networkId) +
                    (listed->get<bool>() ? " listed" : " unlisted"));
  return {200, engine::WriteJson(Json{{"networkId", networkId}, {"listed", listed->get<bool>()}})};
}

Response LobbyApi::Health() const { return {200, engine::WriteJson(Json{{"status", "ok"}})}; }

Response LobbyApi::TicketAnswer(const Request& request, const Ticket& ticket, unsigned status) const {
  // With no public address set, the client is sent to the address on which it reached this API,
  // which holds as long as the relay can be reached there too.
  const std::string relayAddress = relay_.publicAddress.empty() ? request.localAddress : relay_.publicAddress;
  Json answer = {{"networkId", ticket.networkId},
                 {"nodeId", ticket.nodeId},
                 {"name", ticket.name},
                 {"maxSize", ticket.maxSize},
                 {"relay", {{"address", relayAddress}, {"port", relay_.port}}},
                 {"accessToken", ticket.token}};
  // Added just for a ticket that carries a key, so other clients see no hostKey field instead of
  // an empty one.
  if (!ticket.hostKey.empty()) answer["hostKey"] = ticket.hostKey;
  return {status, engine::WriteJson(answer)};
}

}  // namespace lobby
