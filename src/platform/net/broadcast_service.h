#pragma once

#include <memory>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "platform/net/lan_broadcast.h"
#include "platform/net/null_lan_broadcast.h"

namespace engine {

// Local-network announcements as a frame-loop service: what is due goes out at the end of
// each frame, on the real clock. Without a driver it runs on the null one.
class BroadcastService : public Service {
 public:
  explicit BroadcastService(std::unique_ptr<net::LanBroadcast> broadcast = nullptr)
      : broadcast_(broadcast ? std::move(broadcast) : std::make_unique<net::NullLanBroadcast>()) {}

  net::LanBroadcast& broadcast() { return *broadcast_; }
  void EndFrame(Engine& engine) override { broadcast_->Tick(engine.time().unscaledTimeAsDouble()); }

 private:
  std::unique_ptr<net::LanBroadcast> broadcast_;
};

}  // namespace engine
