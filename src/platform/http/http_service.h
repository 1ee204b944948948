#pragma once

#include <memory>
#include <utility>

#include "platform/core/service.h"
#include "platform/http/http_client.h"

namespace engine {

// HTTP requests for game code: made off the frame thread, every answer handed over at the
// start of a frame, before any component runs. The null variant answers every request, at
// the next frame, with "no network in this run".
class HttpService : public Service {
 public:
  using Callback = http::Client::Callback;

  // A service whose requests go out on the network.
  static std::unique_ptr<HttpService> Real();
  // One whose requests never leave the program.
  static std::unique_ptr<HttpService> Null();

  virtual void Send(http::ClientRequest request, Callback callback) = 0;
  virtual size_t Outstanding() const = 0;
};

}  // namespace engine
