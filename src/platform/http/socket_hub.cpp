/*
 * Keeps a table of connections and one list of events, both guarded by a single mutex, so that two
 * threads can share them. On the server side Admit creates an entry, Opened makes it visible, and
 * Ended or EndAll removes it, with a Closed event if it had been opened. On the frame side Take
 * empties the list, while Send and Close reach a connection through the callbacks stored at Admit.
 */
#include "platform/http/socket_hub.h"

#include <algorithm>
#include <utility>

namespace engine::http {

size_t SocketHub::CountFrom(const std::string& address) const {
  return static_cast<size_t>(
      std::ranges::count_if(peers_, [&address](const auto& entry) { return entry.second.address == address; }));
}

bool SocketHub::RoomFor(const std::string& address) const {
  return peers_.size() < limits_.maxSockets && CountFrom(address) < limits_.maxSocketsPerAddress;
}

bool SocketHub::HasRoomFor(const std::string& address) const {
  const std::lock_guard lock(mutex_);
  return RoomFor(address);
}

std::optional<SocketId> SocketHub::Admit(const std::string& address, Writer writer, Closer closer) {
  const std::lock_guard lock(mutex_);
  // Checked under the same lock as the insertion: an earlier HasRoomFor answer may be out of date
  // by now.
  if (!RoomFor(address)) return std::nullopt;
  const SocketId id = next_++;
  peers_[id] = Peer{address, std::move(writer), std::move(closer)};
  return id;
}

// The caller must already hold mutex_, which is not recursive, so locking here would deadlock.
void SocketHub::Push(SocketEvent event) {
  event.arrived = std::chrono::steady_clock::now();
  events_.push_back(std::move(event));
}

void SocketHub::Opened(SocketId socket) {
  const std::lock_guard lock(mutex_);
  const auto peer = peers_.find(socket);
  if (peer == peers_.end() || peer->second.opened) return;
  peer->second.opened = true;
  Push({SocketEvent::Kind::Opened, socket, peer->second.address});
}

void SocketHub::Received(SocketId socket, std::string text) {
  Queue({SocketEvent::Kind::Message, socket, std::move(text)});
}

void SocketHub::ReceivedBinary(SocketId socket, size_t bytes) {
  Queue({SocketEvent::Kind::Binary, socket, std::to_string(bytes)});
}

void SocketHub::Queue(SocketEvent message) {
  const std::lock_guard lock(mutex_);
  const auto peer = peers_.find(message.socket);
  if (peer == peers_.end() || !peer->second.opened) return;
  // With a limit of 256, the 257th message since the last Take is counted but not stored. Opened
  // and Closed events go straight to Push and are not subject to this limit.
  if (peer->second.waiting >= limits_.maxWaitingMessages) {
    ++peer->second.dropped;
    return;
  }
  ++peer->second.waiting;
  Push(std::move(message));
}

void SocketHub::Ended(SocketId socket, std::string why) {
  const std::lock_guard lock(mutex_);
  const auto peer = peers_.find(socket);
  if (peer == peers_.end()) return;
  if (peer->second.opened) Push({SocketEvent::Kind::Closed, socket, std::move(why)});
  peers_.erase(peer);
}

void SocketHub::EndAll(const std::string& why) {
  const std::lock_guard lock(mutex_);
  for (const auto& [id, peer] : peers_) {
    if (peer.opened) Push({SocketEvent::Kind::Closed, id, why});
  }
  peers_.clear();
}

std::vector<SocketEvent> SocketHub::Take() {
  const std::lock_guard lock(mutex_);
  std::vector<SocketEvent> taken;
  taken.swap(events_);
  // Counted drops go before what the connection sends next, after what it sent before.
  for (auto& [id, peer] : peers_) {
    // Each hand-over gives the connection its full allowance again.
    peer.waiting = 0;
    if (peer.dropped == 0) continue;
    SocketEvent dropped{SocketEvent::Kind::Dropped, id};
    dropped.count = std::exchange(peer.dropped, 0);
    dropped.arrived = std::chrono::steady_clock::now();
    taken.push_back(std::move(dropped));
  }
  return taken;
}

void SocketHub::Send(SocketId socket, std::string text) {
  Writer writer;
  {
    const std::lock_guard lock(mutex_);
    const auto peer = peers_.find(socket);
    if (peer == peers_.end() || !peer->second.opened) return;
    // The writer is copied out and called after the lock is released, so it may take its time or
    // call the hub again without deadlock, even if the peer is erased meanwhile.
    writer = peer->second.writer;
  }
  if (writer) writer(std::move(text));
}

void SocketHub::Close(SocketId socket) {
  Closer closer;
  {
    const std::lock_guard lock(mutex_);
    const auto peer = peers_.find(socket);
    // Unlike Send, this also works on a connection that is admitted but not yet opened.
    if (peer == peers_.end()) return;
    closer = peer->second.closer;
  }
  if (closer) closer();
}

size_t SocketHub::OpenSockets() const {
  const std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::ranges::count_if(peers_, [](const auto& entry) { return entry.second.opened; }));
}

}  // namespace engine::http
