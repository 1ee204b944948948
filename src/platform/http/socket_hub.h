#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// WebSocket connections as the frame thread sees them: events taken in one go at the start of
// a frame, texts to send and connections to end handed back. The server's thread and the
// frame thread meet only here.
namespace engine::http {

using SocketId = uint64_t;

// What WebSocket clients may make the server hold.
struct SocketLimits {
  // A longer message ends its connection (close code 1009).
  size_t maxMessageBytes = 1024;
  // Messages of one connection kept between two hand-overs; more are dropped and counted.
  size_t maxWaitingMessages = 256;
  size_t maxSockets = 32;
  size_t maxSocketsPerAddress = 8;
  // A connection that sends nothing, not even the answer to a ping, for this long is closed.
  std::chrono::milliseconds idleTimeout{6000};
  std::chrono::milliseconds handshakeTimeout{5000};
};

struct SocketEvent {
  enum class Kind {
    Opened,   // text: the client's address
    Message,  // text: what it sent
    Binary,   // a binary message, which nothing here reads; text: its size
    Dropped,  // count: messages dropped since the last hand-over (maxWaitingMessages)
    Closed,   // text: why, in words of ours
  };
  Kind kind = Kind::Message;
  SocketId socket = 0;
  std::string text = {};
  size_t count = 0;
  // When the server's thread had it.
  std::chrono::steady_clock::time_point arrived = {};
};

class SocketHub {
 public:
  // Run on the server's thread; each must not block.
  using Writer = std::function<void(std::string text)>;
  using Closer = std::function<void()>;

  explicit SocketHub(SocketLimits limits = {}) : limits_(limits) {}
  const SocketLimits& limits() const { return limits_; }

  // Server side. A connection is admitted before its handshake and opened after it; one that
  // ends before it was opened is never seen by the frame side.
  bool HasRoomFor(const std::string& address) const;
  std::optional<SocketId> Admit(const std::string& address, Writer writer, Closer closer);
  void Opened(SocketId socket);
  void Received(SocketId socket, std::string text);
  void ReceivedBinary(SocketId socket, size_t bytes);
  void Ended(SocketId socket, std::string why);
  // The server stops: every connection still known ends.
  void EndAll(const std::string& why);

  // Frame side.
  std::vector<SocketEvent> Take();
  void Send(SocketId socket, std::string text);
  void Close(SocketId socket);
  size_t OpenSockets() const;

 private:
  struct Peer {
    std::string address;
    Writer writer;
    Closer closer;
    bool opened = false;
    size_t waiting = 0;
    size_t dropped = 0;
  };

  void Push(SocketEvent event);
  // A message of an opened connection, counted against maxWaitingMessages.
  void Queue(SocketEvent message);
  size_t CountFrom(const std::string& address) const;
  bool RoomFor(const std::string& address) const;

  const SocketLimits limits_;
  mutable std::mutex mutex_;
  std::map<SocketId, Peer> peers_;
  std::vector<SocketEvent> events_;
  SocketId next_ = 1;
};

}  // namespace engine::http
