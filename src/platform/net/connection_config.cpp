#include "platform/net/connection_config.h"

namespace engine::net {
namespace {

// The transport's own limit on channels per connection.
constexpr size_t kMaxChannels = 255;

}  // namespace

std::optional<ChannelId> ConnectionConfig::AddChannel(QosType qos) {
  if (channels_.size() >= kMaxChannels) return std::nullopt;
  channels_.push_back(qos);
  return static_cast<ChannelId>(channels_.size() - 1);
}

std::optional<QosType> ConnectionConfig::ChannelQos(ChannelId channel) const {
  if (channel >= channels_.size()) return std::nullopt;
  return channels_[channel];
}

}  // namespace engine::net
