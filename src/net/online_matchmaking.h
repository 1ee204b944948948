#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/matchmaking_client.h"
#include "platform/core/component.h"

namespace engine {
class HttpService;
}  // namespace engine

namespace game {

// The session manager's online part: the search for a match through the matchmaking
// service, its answers, the relay connection as host or client, and hiding a match from the
// listing. Lives beside BrantelNetworkManager for the whole run.
//
// Where the service cannot be reached (no answer, overloaded, rationing this address) the
// next step waits, from about a second up to half a minute, instead of following at the pace
// of the failing answers.
class OnlineMatchmaking : public engine::Component {
 public:
  static OnlineMatchmaking* Instance;

  static constexpr int MatchSize = 8;
  static constexpr int ListPageSize = 100;
  static constexpr float ConnectionTimeout = 8.0f;
  static constexpr float FirstRetrySeconds = 1.0f;
  static constexpr float LastRetrySeconds = 30.0f;

  // Where the service answers (the saved setting, else this machine's own service).
  static std::string ServiceUrl();

  // The match last created or joined.
  std::optional<MatchInfo> match;

  // Goes online: takes over the session's search and starts it (Init).
  void GoOnline();
  // Makes the session search, rejoin and unlist through the service.
  void InstallListeners();
  // Stops everything the search has under way; answers still on their way are dropped.
  void Leave();

  void Init();
  void OnMatchList(const ServiceAnswer& answer, const std::vector<MatchInfoSnapshot>& entries);
  void OnMatchCreate(const ServiceAnswer& answer, const MatchInfo& description);
  void OnMatchJoined(const ServiceAnswer& answer, const MatchInfo& description);
  void StartServer(const std::string& relayIp, int relayPort, uint64_t networkId, uint16_t nodeId);
  void ConnectThroughRelay(const std::string& relayIp, int relayPort, uint64_t networkId, uint16_t nodeId);
  void SetListed(bool isListed);

  // For the lobby screen: the service has not answered the last request; the next one goes
  // out after `SecondsToRetry`.
  bool LookingForService() const { return lookingForService_; }
  float SecondsToRetry() const;
  // Requests sent since the program started (the back-off's tests count them).
  int requestsSent() const { return requestsSent_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class Step : uint8_t { List, Create };
  MatchmakingClient& Client();
  void RequestList();
  void RequestCreate();
  void RequestJoin(uint64_t networkId);
  void RejoinMatch();
  void OnRelayLinkLost();
  // What follows a failed answer: `next` at once, or after the back-off when the service
  // is not there or keeps refusing.
  void AfterFailure(const ServiceAnswer& answer, Step next);
  void Succeeded();
  void RunStep(Step step);
  // A handler for an answer that is dropped if the search was left since it was asked.
  template <class Handler>
  auto Current(Handler handler);

  std::unique_ptr<MatchmakingClient> client_;
  std::unique_ptr<engine::HttpService> offline_;
  uint64_t generation_ = 0;
  int failures_ = 0;
  bool lookingForService_ = false;
  double retryAt_ = 0;
  int requestsSent_ = 0;
  bool ownsInstance_ = false;
};

}  // namespace game
