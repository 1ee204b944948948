/*
 * Runs one WebSocket connection as a chain of asynchronous operations and reports its life to the
 * SocketHub. Start admits it and accepts the upgrade, OnAccepted opens it in the hub, and then
 * Read and OnRead alternate until an error. Texts from the game arrive through the hub's writer,
 * wait in outbox_ and are written one at a time. The ways of ending lead to End, which tells the
 * hub once. Each pending operation holds a shared pointer, so the session lives until its last
 * handler has run.
 */
#include "platform/http/websocket_session.h"

#include <boost/asio/post.hpp>

#include <utility>

namespace engine::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

// A client that reads nothing we send is not waited for without end.
constexpr size_t kMaxOutbox = 256;

// Fixed texts and the library's own fixed messages only: nothing a client sent. A client that
// sent its close frame may be gone before ours is answered, which the library reports as the
// failure of that last step.
std::string WhyEnded(const beast::error_code& error, size_t maxMessageBytes, bool clientClosed) {
  // The first match decides, so specific causes stand before the general ones. clientClosed is
  // consulted only when the error itself explains nothing better.
  if (error == websocket::error::closed) return "closed by the client";
  if (error == websocket::error::message_too_big || error == websocket::error::buffer_overflow) {
    return "a message over " + std::to_string(maxMessageBytes) + " bytes";
  }
  if (error == beast::error::timeout) return "silent for too long";
  if (error == websocket::condition::protocol_violation) return "a bad frame (" + error.message() + ")";
  if (error == websocket::condition::handshake_failed) return "a bad handshake (" + error.message() + ")";
  if (error == asio::error::operation_aborted) return "closed by the game";
  if (clientClosed) return "closed by the client";
  return "connection lost (" + error.message() + ")";
}

}  // namespace

WebSocketSession::WebSocketSession(asio::ip::tcp::socket socket, std::shared_ptr<SocketHub> hub, std::string address,
                                   Forget forget)
    : ws_(std::move(socket)), hub_(std::move(hub)), address_(std::move(address)), forget_(std::move(forget)) {}

WebSocketSession::~WebSocketSession() {
  // An id of 0 means the hub never admitted this session, since its ids start at 1. Otherwise the
  // hub must still be told, or the peer would go on taking up a place.
  if (!ended_ && id_ != 0) hub_->Ended(id_, "connection lost");
  if (forget_) forget_(this);
}

bool WebSocketSession::Start(UpgradeRequest request) {
  const auto executor = ws_.get_executor();
  const std::weak_ptr<WebSocketSession> weak = weak_from_this();
  // The hub may call these from another thread, so they only post to the stream's executor, where
  // the session's state is used. They hold weak pointers because the hub keeps them until the
  // connection ends and must not keep the session alive.
  const std::optional<SocketId> id = hub_->Admit(
      address_,
      [executor, weak](std::string text) {
        asio::post(executor, [weak, text = std::move(text)]() mutable {
          if (const auto self = weak.lock()) self->Write(std::move(text));
        });
      },
      [executor, weak] {
        asio::post(executor, [weak] {
          if (const auto self = weak.lock()) self->CloseFromGame();
        });
      });
  if (!id) return false;
  id_ = *id;
  const SocketLimits& limits = hub_->limits();
  // The WebSocket stream has its own timeouts, set below; a deadline left on the TCP stream would
  // interfere with them.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = limits.handshakeTimeout;
  timeouts.idle_timeout = limits.idleTimeout;
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  ws_.read_message_max(limits.maxMessageBytes);
  ws_.auto_fragment(false);
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->OnAccepted(error); });
  return true;
}

void WebSocketSession::Stop() {
  beast::error_code ignored;
  // Closing the socket makes pending operations fail. Their handlers may reach End later, but the
  // reason given here is already recorded.
  beast::get_lowest_layer(ws_).socket().close(ignored);
  End("the game's server stopped");
}

void WebSocketSession::OnAccepted(const beast::error_code& error) {
  if (error) {
    EndAfter(error);
    return;
  }
  // Must come before the first Read, because the hub discards messages of a connection that is not
  // opened.
  hub_->Opened(id_);
  Read();
}

void WebSocketSession::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, size_t) { self->OnRead(error); });
}

void WebSocketSession::OnRead(const beast::error_code& error) {
  if (error) {
    EndAfter(error);
    return;
  }
  if (ws_.got_text()) {
    hub_->Received(id_, beast::buffers_to_string(buffer_.data()));
  } else {
    hub_->ReceivedBinary(id_, buffer_.size());
  }
  // async_read appends to the buffer, so without this the next message would begin with the old
  // one.
  buffer_.consume(buffer_.size());
  Read();
}

void WebSocketSession::Write(std::string text) {
  if (ended_ || closing_) return;
  if (outbox_.size() >= kMaxOutbox) {
    Stop();
    return;
  }
  outbox_.push_back(std::move(text));
  // A size of 1 means no write was in flight. Otherwise the handler in WriteNext continues with
  // this text, as the stream allows one write at a time. The text being written stays at the front
  // until it is done, because the write refers to its memory.
  if (outbox_.size() == 1) WriteNext();
}

void WebSocketSession::WriteNext() {
  ws_.text(true);
  ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code error, size_t) {
    if (error) return;  // the read that is waiting sees the same failure and ends the session
    self->outbox_.pop_front();
    if (!self->outbox_.empty()) {
      self->WriteNext();
    } else if (self->closing_) {
      self->SendClose();
    }
  });
}

// What was sent before still goes out; then the close handshake.
void WebSocketSession::CloseFromGame() {
  if (ended_ || closing_) return;
  closing_ = true;
  // With texts still queued, the write handler sends the close once the outbox is empty.
  if (outbox_.empty()) SendClose();
}

void WebSocketSession::SendClose() {
  ws_.async_close(websocket::close_code::policy_error,
                  [self = shared_from_this()](beast::error_code) { self->End("closed by the game"); });
}

void WebSocketSession::EndAfter(const beast::error_code& error) {
  End(WhyEnded(error, hub_->limits().maxMessageBytes, ws_.reason().code != websocket::close_code::none));
}

void WebSocketSession::End(const std::string& why) {
  // The first reason wins: a close by either side can also fail the waiting read, which arrives
  // here a second time.
  if (ended_) return;
  ended_ = true;
  hub_->Ended(id_, why);
}

}  // namespace engine::http
