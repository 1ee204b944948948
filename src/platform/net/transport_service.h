#pragma once

#include <memory>
#include <utility>

#include "platform/core/service.h"
#include "platform/net/transport.h"

namespace engine {

// The transport as a frame-loop service: what the frame queued goes out at its end rather
// than at the next frame's receive loop, and every host closes when the program ends.
class TransportService : public Service {
 public:
  explicit TransportService(std::unique_ptr<net::Transport> transport) : transport_(std::move(transport)) {}
  ~TransportService() override { transport_->Shutdown(); }

  net::Transport& transport() { return *transport_; }
  void EndFrame(Engine& /*engine*/) override { transport_->Flush(); }

 private:
  std::unique_ptr<net::Transport> transport_;
};

}  // namespace engine
