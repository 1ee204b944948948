#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/base/result.h"
#include "platform/core/service.h"
#include "platform/http/socket_hub.h"

namespace engine {

struct WebPageOptions {
  std::string address = "0.0.0.0";
  uint16_t port = 0;  // 0: one the system picks
  std::filesystem::path pageFolder;
  // Where the page opens its WebSocket.
  std::string socketPath = "/socket";
  http::SocketLimits limits;
};

// A page that browsers load from this machine, and the WebSocket connections it opens back:
// served on a thread of its own, every socket event handed over at the start of a frame,
// before any component runs. The null variant serves nothing.
class WebPageService : public Service {
 public:
  static std::unique_ptr<WebPageService> Real();
  static std::unique_ptr<WebPageService> Null();

  // Starts serving (once; later calls give the port it serves on). The port, or why not.
  virtual Result<uint16_t> Open(const WebPageOptions& options) = 0;
  // Ends every connection and stops serving.
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;
  virtual uint16_t port() const = 0;

  // What the connections did since the previous frame, in order.
  virtual std::span<const http::SocketEvent> events() const = 0;
  virtual void Send(http::SocketId socket, std::string text) = 0;
  // Sends what was queued before, then ends the connection.
  virtual void CloseSocket(http::SocketId socket) = 0;
};

}  // namespace engine
