/*
 * Finds, creates or joins an online match through the matchmaking service, then opens the relay
 * connection that the answer describes. A search joins the first listed match with a free place
 * and creates one when there is none; the answer handlers choose the following step, and failures
 * pass through a shared back-off. BrantelNetworkManager triggers searching, rejoining and
 * unlisting through listeners that must be installed first. The stored match is what a later
 * rejoin or listing change refers to, while a generation counter keeps answers from before Leave
 * out of a newer search.
 */
#include "net/online_matchmaking.h"

#include <algorithm>
#include <cmath>

#include "frontend/saved_data.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "platform/core/engine.h"
#include "platform/http/http_service.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/net/transport.h"
#include "platform/random/random.h"

namespace game {

OnlineMatchmaking* OnlineMatchmaking::Instance = nullptr;

namespace {

constexpr float kPi = 3.1415927f;
// Refusals from a service that is there (a match that filled up meanwhile) are answered at
// once this many times in a row before the back-off applies to them too.
constexpr int kImmediateRetries = 2;

// The saved name with the control characters a service refuses left out, and a number.
std::string NewMatchName() {
  std::string name = SavedData::PlayerName();
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  // A value of 0.25 appends 250000; the number is rounded, so 1000000 with its seven digits can
  // occur.
  const double number = std::nearbyint(static_cast<double>(engine::Random::Shared().Value()) * 1000000.0);
  return name + std::to_string(static_cast<long long>(number));
}

}  // namespace

std::string OnlineMatchmaking::ServiceUrl() { return SavedData::MatchmakerUrl(); }

void OnlineMatchmaking::Awake() {
  // A second component leaves the first one's Instance in place, and without ownsInstance_ its
  // OnDestroy does not clear it.
  if (Instance) return;
  Instance = this;
  ownsInstance_ = true;
}

void OnlineMatchmaking::OnDestroy() {
  if (ownsInstance_) Instance = nullptr;
}

// Reads the saved address on each call, so a changed setting takes effect with the next request.
// The client is rebuilt when the address differs from the one it was made for; otherwise it is
// reused.
MatchmakingClient& OnlineMatchmaking::Client() {
  const std::string url = ServiceUrl();
  engine::Result<engine::http::Url> parsed = engine::http::ParseUrl(url);
  if (!parsed) {
    engine::Log::Error("The saved matchmaking address is not usable (" + parsed.error().message() + "); using " +
                       SavedData::kDefaultMatchmakerUrl);
    parsed = engine::http::ParseUrl(SavedData::kDefaultMatchmakerUrl);
  }
  if (!client_ || client_->service().ToString() != parsed->ToString()) {
    engine::HttpService* http = engine().GetService<engine::HttpService>();
    if (!http) {
      engine::Log::Error("This program makes no HTTP requests; online play cannot reach its service");
      if (!offline_) offline_ = engine::HttpService::Null();
      http = offline_.get();
    }
    client_ = std::make_unique<MatchmakingClient>(*http, *parsed);
  }
  return *client_;
}

// The lambda keeps the generation of the moment the request was made. A request sent in generation
// 4 and answered after Leave has raised it to 5 is dropped without touching the new search.
template <class Handler>
auto OnlineMatchmaking::Current(Handler handler) {
  return [this, generation = generation_, handler](const auto&... answer) {
    if (generation == generation_) (this->*handler)(answer...);
  };
}

void OnlineMatchmaking::GoOnline() {
  InstallListeners();
  engine::Log::Info("Going online through the matchmaking service at " + engine::EscapeForLog(ServiceUrl()));
  if (BrantelNetworkManager::Instance) BrantelNetworkManager::Instance->Init();
}

void OnlineMatchmaking::InstallListeners() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  session->listeners.search = [this] { Init(); };
  session->listeners.rejoinOnlineMatch = [this] { RejoinMatch(); };
  session->listeners.lobbyCountdownStartedMatch = [this] { SetListed(false); };
  session->listeners.relayLinkLost = [this] { OnRelayLinkLost(); };
}

void OnlineMatchmaking::Leave() {
  // Raising the generation silences search answers still outstanding as well as a waiting retry;
  // both compare the value they captured.
  ++generation_;
  CancelAllContinuations();
  failures_ = 0;
  lookingForService_ = false;
  match.reset();
}

void OnlineMatchmaking::Init() { RequestList(); }

void OnlineMatchmaking::RequestList() {
  ++requestsSent_;
  Client().ListMatches(0, ListPageSize, "", Current(&OnlineMatchmaking::OnMatchList));
}

void OnlineMatchmaking::RequestCreate() {
  ++requestsSent_;
  Client().CreateMatch(NewMatchName(), MatchSize, true, Current(&OnlineMatchmaking::OnMatchCreate));
}

void OnlineMatchmaking::RequestJoin(uint64_t networkId) {
  ++requestsSent_;
  Client().JoinMatch(networkId, Current(&OnlineMatchmaking::OnMatchJoined));
}

void OnlineMatchmaking::OnMatchList(const ServiceAnswer& answer, const std::vector<MatchInfoSnapshot>& entries) {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (session) session->UsingMatchmaking = true;
  // After a failed listing the next attempt is a create, and after a failed create a listing, so
  // repeated failures alternate between the two.
  if (!answer.success) return AfterFailure(answer, Step::Create);
  Succeeded();
  // With entries at 8 of 8 and 3 of 8, the first is passed over and the second joined. An empty
  // list, or one of full matches, falls through to creating a match.
  for (const MatchInfoSnapshot& entry : entries) {
    if (entry.currentSize >= entry.maxSize) continue;
    RequestJoin(entry.networkId);
    if (session) session->StartConnectionTimeout(ConnectionTimeout);
    return;
  }
  RequestCreate();
}

void OnlineMatchmaking::OnMatchCreate(const ServiceAnswer& answer, const MatchInfo& description) {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (session) session->UsingMatchmaking = true;
  if (!answer.success) {
    engine::Log::Error("Failed to create match: " + engine::EscapeForLog(answer.extendedInfo));
    return AfterFailure(answer, Step::List);
  }
  Succeeded();
  // The transport gets the access token before StartServer opens the relay connection for the same
  // network ID.
  if (engine::net::Transport* net = session ? session->transport() : nullptr) {
    net->RegisterRelayToken(description.networkId, description.accessToken);
  }
  match = description;
  engine::Log::Info("Created the online match " + engine::EscapeForLog(description.name));
  StartServer(description.address, description.port, description.networkId, description.nodeId);
}

void OnlineMatchmaking::OnMatchJoined(const ServiceAnswer& answer, const MatchInfo& description) {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (session) session->UsingMatchmaking = true;
  if (!answer.success) {
    // During a match a refusal does not start a new search: the player belongs in that match, and
    // `match` stays set so a later RejoinMatch can use its network ID.
    if (GameEngine::Gamemode == Gamemode::Network) {
      engine::Log::Warning("Joining the match again was refused: " + engine::EscapeForLog(answer.extendedInfo));
      if (session) session->StartRejoin(kPi);
      return;
    }
    return AfterFailure(answer, Step::List);
  }
  Succeeded();
  if (engine::net::Transport* net = session ? session->transport() : nullptr) {
    net->RegisterRelayToken(description.networkId, description.accessToken);
  }
  match = description;
  engine::Log::Info("Joined the online match " + engine::EscapeForLog(description.name) + " as node " +
                    std::to_string(description.nodeId));
  ConnectThroughRelay(description.address, description.port, description.networkId, description.nodeId);
}

void OnlineMatchmaking::StartServer(const std::string& relayIp, int relayPort, uint64_t networkId, uint16_t nodeId) {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  // The relay carries every connection; the game's own port stays free for a local game.
  if (session->hostId != engine::net::kNoHost) session->Shutdown();
  // Port is static and shared with local games, so it is replaced just for the SetupHost call and
  // put back at once.
  const uint16_t port = BrantelNetworkManager::Port;
  BrantelNetworkManager::Port = engine::net::kAnyPort;
  session->SetupHost(true);
  BrantelNetworkManager::Port = port;
  if (engine::net::Transport* net = session->transport(); net && session->hostId != engine::net::kNoHost) {
    net->ConnectToRelayAsHost(session->hostId, {relayIp, static_cast<uint16_t>(relayPort)}, networkId, nodeId);
  }
}

void OnlineMatchmaking::ConnectThroughRelay(const std::string& relayIp, int relayPort, uint64_t networkId,
                                            uint16_t nodeId) {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  // A rejoin comes back as the same player, so that the host hands it its own drone again.
  const bool rejoining = GameEngine::Gamemode == Gamemode::Network;
  // Copied before Shutdown and SetupHost, and put back afterwards, because OnConnected sends
  // ThisPlayer.ID in its RetryLogin message.
  const Player before = BrantelNetworkManager::ThisPlayer;
  if (session->hostId != engine::net::kNoHost) session->Shutdown();
  session->SetupHost(false);
  if (rejoining) BrantelNetworkManager::ThisPlayer = before;
  if (engine::net::Transport* net = session->transport(); net && session->hostId != engine::net::kNoHost) {
    net->ConnectThroughRelay(session->hostId, {relayIp, static_cast<uint16_t>(relayPort)}, networkId, nodeId);
  }
}

// Does nothing when no match is stored. The handler has no generation check: it logs a failure and
// touches no member, so an answer arriving after Leave changes no search state.
void OnlineMatchmaking::SetListed(bool isListed) {
  if (!match) return;
  ++requestsSent_;
  Client().SetMatchListed(match->networkId, isListed, match->hostKey, [](const ServiceAnswer& answer) {
    if (!answer.success) engine::Log::Error("Unable to update match listed: " + engine::EscapeForLog(answer.extendedInfo));
  });
}

// A host in its lobby whose relay link ended can be reached by nobody any more (its match
// has left the service): it searches again rather than wait alone. Clients hear of it as the
// loss of their host.
void OnlineMatchmaking::OnRelayLinkLost() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session || !BrantelNetworkManager::IsServer || GameEngine::Gamemode == Gamemode::Network) return;
  if (session->hostId == engine::net::kNoHost || !match) return;
  engine::Log::Warning("The relay let go of this lobby's match; looking for another");
  // With the match gone, another loss report returns at the check above instead of asking for a
  // second restart.
  match.reset();
  session->Restart(FirstRetrySeconds);
}

void OnlineMatchmaking::RejoinMatch() {
  if (!match) {
    engine::Log::Warning("The online match cannot be joined again: none was joined");
    return;
  }
  RequestJoin(match->networkId);
}

void OnlineMatchmaking::Succeeded() {
  failures_ = 0;
  lookingForService_ = false;
}

// Picks the wait from the number of failures in a row. Unavailable answers wait 1, 2, 4, 8, 16 and
// then 30 s, as 32 is over the limit. Refusals run `next` at once for failures one and two, and
// the third waits 1 s. Both kinds share failures_, so an unavailable answer after two refusals
// waits 4 s.
void OnlineMatchmaking::AfterFailure(const ServiceAnswer& answer, Step next) {
  ++failures_;
  lookingForService_ = answer.serviceUnavailable;
  const int backOffs = answer.serviceUnavailable ? failures_ : failures_ - kImmediateRetries;
  if (backOffs <= 0) return RunStep(next);
  // Capping the exponent at 7 keeps the power small however long failures go on; 128 s is already
  // beyond the limit.
  const float wait = std::min(LastRetrySeconds, FirstRetrySeconds * std::exp2(static_cast<float>(std::min(backOffs, 8) - 1)));
  if (answer.serviceUnavailable) {
    engine::Log::Warning("The matchmaking service is not answering (" + engine::EscapeForLog(answer.extendedInfo) +
                         "); trying again in " + std::to_string(static_cast<int>(wait)) + " s");
  }
  // Unscaled time keeps the retry independent of game speed. retryAt_ feeds SecondsToRetry; the
  // continuation below does the actual retry.
  retryAt_ = time().unscaledTimeAsDouble() + wait;
  AfterRealtime(wait, [this, next, generation = generation_] {
    if (generation == generation_) RunStep(next);
  });
}

void OnlineMatchmaking::RunStep(Step step) {
  if (step == Step::List) {
    RequestList();
  } else {
    RequestCreate();
  }
}

float OnlineMatchmaking::SecondsToRetry() const {
  return static_cast<float>(std::max(0.0, retryAt_ - time().unscaledTimeAsDouble()));
}

}  // namespace game
