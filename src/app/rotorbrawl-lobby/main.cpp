// rotorbrawl-lobby: the matchmaking service and its relay. See --help.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "lobby_api.h"
#include "lobby_relay.h"
#include "lobby_settings.h"
#include "memory_match_store.h"
#include "platform/http/http_server.h"
#include "platform/log/log.h"

namespace {

// Blocked on every thread, so that only the main thread's sigwait takes them.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// The signals must already be blocked in the calling thread, as sigwait requires.
int WaitForStopSignal(const sigset_t& signals) {
  int received = 0;
  sigwait(&signals, &received);
  return received;
}

int Serve(const lobby::LobbySettings& settings) {
  const sigset_t signals = StopSignals();
  // Must come before the relay and the server start, because new threads inherit the mask of the
  // thread that creates them. A thread with these signals unblocked could take one, and the
  // default action would end the process without the orderly stop below.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // The matchmaker keeps a reference to the store, so the store is declared first and destroyed
  // last.
  lobby::MemoryMatchStore store;
  lobby::Matchmaker matchmaker(store, settings.limits);
  lobby::LobbyRelay relay(matchmaker, settings.relay);
  const std::optional<uint16_t> relayPort = relay.Start();
  if (!relayPort) {
    engine::Log::Error("Lobby not started: the relay's port " + std::to_string(settings.relay.port) + " cannot be opened");
    return 1;
  }
  // Uses the port that Start returned, not the one in the settings, so the relay has to be running
  // before the API is built.
  lobby::LobbyApi api(matchmaker, lobby::RelayAddress{settings.publicAddress, *relayPort});
  engine::http::Server server([&api](const engine::http::Request& request) { return api.Handle(request); },
                              settings.httpLimits);
  const engine::Result<uint16_t> httpPort = server.Start(settings.bindAddress, settings.httpPort);
  if (!httpPort) {
    engine::Log::Error("Lobby not started: " + httpPort.error().message());
    return 1;
  }
  engine::Log::Info("Lobby ready: matchmaking on http://" + settings.bindAddress + ":" + std::to_string(*httpPort) +
                    ", relay on udp " + settings.relay.bindAddress + ":" + std::to_string(*relayPort));

  const int signal = WaitForStopSignal(signals);
  // Only two signals are in the set, so whatever is not SIGTERM is SIGINT.
  engine::Log::Info(std::string("Lobby stopping (") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ")");
  // HTTP stops before the relay, so that no request is given a place on a relay that has already
  // stopped.
  server.Stop();
  relay.Stop();
  engine::Log::Info("Lobby stopped with " + std::to_string(store.Count()) + " matches open");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const lobby::LobbySettingsResult parsed = lobby::ParseLobbyCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Exit code 2 marks a bad command line and 1 a failed start; a normal stop, --help and --version
  // give 0.
  if (!parsed.error.empty()) {
    std::cerr << "rotorbrawl-lobby: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.settings.help) {
    std::cout << lobby::LobbyUsageText();
    return 0;
  }
  if (parsed.settings.version) {
    std::cout << "rotorbrawl-lobby " << ROTORBRAWL_VERSION << "\n";
    return 0;
  }
  engine::Log::SetMinimumLevel(parsed.settings.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
  return Serve(parsed.settings);
}
