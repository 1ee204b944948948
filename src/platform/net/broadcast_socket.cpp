/*
 * Sends and receives local-network datagrams over IPv4 UDP sockets. The addresses from
 * InterfaceBroadcastAddresses are in the text form that SendTo parses. Sender and receiver each
 * own one descriptor, with -1 meaning closed, and release it in the destructor. The sender opens
 * in its constructor and reports failure through isOpen, while the receiver must be opened first
 * and can then be polled with Receive.
 */
#include "platform/net/broadcast_socket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace engine::net {
namespace {

// INET_ADDRSTRLEN has room for the longest dotted address and its terminator.
std::string AddressText(const in_addr& address) {
  std::array<char, INET_ADDRSTRLEN> text{};
  inet_ntop(AF_INET, &address, text.data(), text.size());
  return text.data();
}

bool SetFlag(int socket, int option) {
  const int on = 1;
  return setsockopt(socket, SOL_SOCKET, option, &on, sizeof(on)) == 0;
}

}  // namespace

std::vector<std::string> InterfaceBroadcastAddresses() {
  std::vector<std::string> addresses;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return addresses;
  for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    // The system may list an interface without an address, so the null test must precede the
    // family test.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    // The broadcast field shares its storage with the peer address of point-to-point links; only
    // IFF_BROADCAST tells that it holds a broadcast address.
    if (!(entry->ifa_flags & IFF_UP) || !(entry->ifa_flags & IFF_BROADCAST) || !entry->ifa_broadaddr) continue;
    const auto* broadcast = reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr);
    addresses.push_back(AddressText(broadcast->sin_addr));
  }
  freeifaddrs(interfaces);
  return addresses;
}

BroadcastSender::BroadcastSender(std::string_view bindAddress)
    : socket_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  // Without SO_BROADCAST the system refuses to send to a broadcast address.
  if (socket_ < 0 || !SetFlag(socket_, SO_BROADCAST)) {
    Log::Error(std::string("Broadcast socket not opened: ") + std::strerror(errno));
    if (socket_ >= 0) close(socket_);
    // Marks the sender closed, so the destructor does not close the descriptor again and SendTo
    // returns 0.
    socket_ = -1;
    return;
  }
  if (bindAddress.empty()) return;
  // The port stays 0, which lets the system choose the source port.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  const std::string address(bindAddress);
  if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
      bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    Log::Error("Broadcast socket not bound to \"" + EscapeForLog(address) + "\": " + std::strerror(errno));
    close(socket_);
    socket_ = -1;
  }
}

BroadcastSender::~BroadcastSender() {
  if (socket_ >= 0) close(socket_);
}

int BroadcastSender::SendTo(std::span<const std::string> addresses, uint16_t port, std::span<const uint8_t> payload) {
  if (socket_ < 0) return 0;
  int sent = 0;
  for (const std::string& address : addresses) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
      Log::Warning("Broadcast skipped: \"" + EscapeForLog(address) + "\" is not an IPv4 address");
      // One bad address does not keep the announcement from the rest.
      continue;
    }
    if (sendto(socket_, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof(target)) == static_cast<ssize_t>(payload.size())) {
      ++sent;
    } else {
      Log::Debug("Broadcast to " + address + " failed: " + std::strerror(errno));
    }
  }
  return sent;
}

BroadcastReceiver::~BroadcastReceiver() { Close(); }

bool BroadcastReceiver::Open(uint16_t port) {
  // Lets an open receiver move to another port without leaking its old socket.
  Close();
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // SO_REUSEADDR has to be set before bind to let several listeners share the port.
  if (socket_ < 0 || !SetFlag(socket_, SO_REUSEADDR) || !SetFlag(socket_, SO_BROADCAST) ||
      bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    Log::Error("Broadcast listener not opened on port " + std::to_string(port) + ": " + std::strerror(errno));
    Close();
    return false;
  }
  socklen_t length = sizeof(local);
  // Reads back the port actually bound: opening port 0 makes the system pick one, and port() then
  // reports it.
  getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
  port_ = ntohs(local.sin_port);
  return true;
}

void BroadcastReceiver::Close() {
  if (socket_ >= 0) close(socket_);
  // Resetting both fields makes a second Close harmless.
  socket_ = -1;
  port_ = 0;
}

std::optional<Datagram> BroadcastReceiver::Receive() {
  if (socket_ < 0) return std::nullopt;
  std::array<uint8_t, kMaxMessageSize> buffer;
  sockaddr_in source{};
  socklen_t length = sizeof(source);
  const ssize_t received =
      recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
  // Covers an empty queue, since the socket is non-blocking, as well as real errors. A datagram of
  // zero bytes is not a failure and comes back with empty bytes.
  if (received < 0) return std::nullopt;
  // Only the received part of the buffer is copied; the remainder was never initialized.
  return Datagram{{AddressText(source.sin_addr), ntohs(source.sin_port)},
                  std::vector<uint8_t>(buffer.begin(), buffer.begin() + received)};
}

}  // namespace engine::net
