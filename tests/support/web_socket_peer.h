#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A WebSocket client written out by hand on a plain socket, so that a test can send what no
// proper client would: unmasked frames, reserved bits, oversized messages, floods. It talks
// to 127.0.0.1 from the loopback address it is given (each its own phone).
class WebSocketPeer {
 public:
  struct Frame {
    uint8_t opcode = 0;
    std::string payload;
  };
  static constexpr uint8_t kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10;

  explicit WebSocketPeer(std::string from = "127.0.0.1") : from_(std::move(from)) {}
  ~WebSocketPeer() { Hangup(); }
  WebSocketPeer(const WebSocketPeer&) = delete;
  WebSocketPeer& operator=(const WebSocketPeer&) = delete;

  // The TCP connection and the upgrade request; the HTTP status of the answer (101 when it
  // became a WebSocket), 0 when nothing answered.
  int Open(uint16_t port, const std::string& path = "/socket", const std::string& origin = "") {
    Hangup();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from_.c_str(), &local.sin_addr);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) return 0;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) return 0;
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\n";
    if (!origin.empty()) request += "Origin: " + origin + "\r\n";
    request += "\r\n";
    SendRaw(request);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received_.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
      if (!Fill(std::chrono::milliseconds(50))) break;
    }
    const size_t headerEnd = received_.find("\r\n\r\n");
    if (headerEnd == std::string::npos || received_.size() < 12) return 0;
    const int status = std::stoi(received_.substr(9, 3));
    received_.erase(0, headerEnd + 4);
    return status;
  }

  void SendRaw(const std::string& bytes) {
    if (fd_ >= 0) send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // One frame as a client must send it (masked), or not masked when told so.
  void SendFrame(uint8_t opcode, const std::string& payload, bool masked = true, uint8_t extraBits = 0) {
    std::string frame;
    frame.push_back(static_cast<char>(0x80 | extraBits | opcode));
    const uint8_t maskBit = masked ? 0x80 : 0;
    if (payload.size() < 126) {
      frame.push_back(static_cast<char>(maskBit | payload.size()));
    } else if (payload.size() < 65536) {
      frame.push_back(static_cast<char>(maskBit | 126));
      frame.push_back(static_cast<char>(payload.size() >> 8));
      frame.push_back(static_cast<char>(payload.size() & 0xff));
    } else {
      frame.push_back(static_cast<char>(maskBit | 127));
      for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((payload.size() >> shift) & 0xff));
    }
    const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked) frame.append(reinterpret_cast<const char*>(mask), 4);
    for (size_t i = 0; i < payload.size(); ++i) {
      frame.push_back(masked ? static_cast<char>(payload[i] ^ static_cast<char>(mask[i % 4])) : payload[i]);
    }
    SendRaw(frame);
  }
  void SendText(const std::string& text) { SendFrame(kText, text); }

  // The next frame the server sent within `wait`; pings are answered and skipped.
  std::optional<Frame> Next(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (true) {
      if (std::optional<Frame> frame = Parse()) {
        if (frame->opcode == kPing) {
          SendFrame(kPong, frame->payload);
          continue;
        }
        if (frame->opcode == kClose && !closedWith_) {
          // As a browser does: the close is answered and the connection ended from our side too.
          closedWith_ = CloseCodeOf(frame->payload);
          SendFrame(kClose, frame->payload.substr(0, 2));
          shutdown(fd_, SHUT_WR);
        }
        return frame;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (!Fill(std::max(left, std::chrono::milliseconds(0)))) return std::nullopt;
    }
  }
  // Every text frame waiting now, without waiting.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    while (std::optional<Frame> frame = Next()) {
      if (frame->opcode == kText) texts.push_back(frame->payload);
    }
    return texts;
  }

  // The server closed the connection (a close frame or the socket's end) within `wait`.
  bool Closed(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    const auto end = std::chrono::steady_clock::now() + wait;
    do {
      while (Next(std::chrono::milliseconds(20))) {
      }
    } while (!closedWith_ && !ended_ && std::chrono::steady_clock::now() < end);
    return closedWith_.has_value() || ended_;
  }
  std::optional<int> closeCode() const { return closedWith_; }

  void Hangup() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    received_.clear();
    closedWith_.reset();
    ended_ = false;
  }

 private:
  bool Fill(std::chrono::milliseconds wait) {
    if (fd_ < 0 || ended_) return false;
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    received_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  // 1005: a close frame that names no code.
  static int CloseCodeOf(const std::string& payload) {
    if (payload.size() < 2) return 1005;
    return (static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]);
  }

  std::optional<Frame> Parse() {
    if (received_.size() < 2) return std::nullopt;
    const auto byte = [this](size_t i) { return static_cast<uint8_t>(received_[i]); };
    size_t length = byte(1) & 0x7f;
    size_t offset = 2;
    if (length == 126) {
      if (received_.size() < 4) return std::nullopt;
      length = (static_cast<size_t>(byte(2)) << 8) | byte(3);
      offset = 4;
    } else if (length == 127) {
      if (received_.size() < 10) return std::nullopt;
      length = 0;
      for (size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      offset = 10;
    }
    if (received_.size() < offset + length) return std::nullopt;
    Frame frame{static_cast<uint8_t>(byte(0) & 0x0f), received_.substr(offset, length)};
    received_.erase(0, offset + length);
    return frame;
  }

  std::string from_;
  int fd_ = -1;
  std::string received_;
  std::optional<int> closedWith_;
  bool ended_ = false;
};

}  // namespace testsupport
