#pragma once

// The server's side of one WebSocket connection; only the HTTP server uses it.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/http/socket_hub.h"

namespace engine::http {

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;
  // Called on the server's thread when the session is gone.
  using Forget = std::function<void(WebSocketSession*)>;

  WebSocketSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<SocketHub> hub, std::string address,
                   Forget forget);
  ~WebSocketSession();

  // Admits the connection with the hub and answers the upgrade; false when the hub is full.
  bool Start(UpgradeRequest request);
  // Ends the connection at once (the server stops).
  void Stop();

 private:
  void OnAccepted(const boost::beast::error_code& error);
  void Read();
  void OnRead(const boost::beast::error_code& error);
  void Write(std::string text);
  void WriteNext();
  void CloseFromGame();
  void SendClose();
  // The connection failed or was closed: why, in words of ours.
  void EndAfter(const boost::beast::error_code& error);
  void End(const std::string& why);

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  std::shared_ptr<SocketHub> hub_;
  std::string address_;
  Forget forget_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  SocketId id_ = 0;
  bool ended_ = false;
  bool closing_ = false;
};

}  // namespace engine::http
