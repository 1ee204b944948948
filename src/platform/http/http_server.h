#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/http/http_message.h"
#include "platform/http/socket_hub.h"

namespace engine::http {

// A small HTTP/1.1 server on its own thread. Each request that arrives whole and within the
// limits goes to the handler, on that thread, one at a time; the others are answered here
// (400, 413, 431) with a JSON error and closed. Keep-alive is honoured.
class Server {
 public:
  using Handler = std::function<Response(const Request& request)>;

  Server(Handler handler, ServerLimits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Upgrades requests for `path` to WebSocket connections, which `hub` hands to the frame
  // thread; a browser's upgrade must come from a page of this same server (its Origin names
  // the Host it asked). Before Start.
  void AcceptWebSockets(std::string path, std::shared_ptr<SocketHub> hub);

  // Listens on `address` (an IPv4 or IPv6 address) and `port` (0: one the system picks) and
  // starts serving; the port it listens on, or why it cannot.
  Result<uint16_t> Start(std::string_view address, uint16_t port);
  // Closes the listener and every connection and waits for the thread. Idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::http
