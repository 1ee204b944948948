#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/net_types.h"

// Local-network announcements on plain UDP sockets, beside the transport: one datagram per
// announcement, to broadcast addresses, heard by every listener bound to the port.
namespace engine::net {

// The broadcast address of every IPv4 interface that is up and has one, in the order the
// system lists them (loopback has none).
std::vector<std::string> InterfaceBroadcastAddresses();

class BroadcastSender {
 public:
  // Sends from `bindAddress` (empty: whichever address the system picks per destination).
  explicit BroadcastSender(std::string_view bindAddress = {});
  ~BroadcastSender();
  BroadcastSender(const BroadcastSender&) = delete;
  BroadcastSender& operator=(const BroadcastSender&) = delete;

  bool isOpen() const { return socket_ >= 0; }
  // Sends `payload` as one datagram to `port` of each address; returns how many went out.
  // Addresses that are not dotted IPv4 are skipped with a log line.
  int SendTo(std::span<const std::string> addresses, uint16_t port, std::span<const uint8_t> payload);

 private:
  int socket_ = -1;
};

struct Datagram {
  Endpoint source;
  std::vector<uint8_t> bytes;
};

class BroadcastReceiver {
 public:
  BroadcastReceiver() = default;
  ~BroadcastReceiver();
  BroadcastReceiver(const BroadcastReceiver&) = delete;
  BroadcastReceiver& operator=(const BroadcastReceiver&) = delete;

  // Binds to `port` of every local address; other listeners may bind the same port, and each
  // hears every announcement. False, with a log line, when the port cannot be had.
  bool Open(uint16_t port);
  void Close();
  bool isOpen() const { return socket_ >= 0; }
  uint16_t port() const { return port_; }
  // The next datagram that has arrived, without waiting; at most kMaxMessageSize bytes of it.
  std::optional<Datagram> Receive();

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};

}  // namespace engine::net
