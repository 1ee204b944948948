/*
 * Serves HTTP on one thread and passes WebSocket upgrades on to a hub. Accept takes connections in
 * a loop and Admit applies the connection limits; each Session then alternates between reading a
 * request and writing the handler's answer until the connection closes or Upgrade gives its socket
 * to a WebSocketSession. The session sets and counts have no lock because, once started, they are
 * used on the server's thread; Stop posts its work there for the same reason. AcceptWebSockets,
 * where wanted, comes before Start.
 */
#include "platform/http/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/http/websocket_session.h"
#include "platform/log/log.h"

namespace engine::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using BeastRequest = bhttp::request<bhttp::string_body>;
using BeastResponse = bhttp::response<bhttp::string_body>;

// Fixed texts only: nothing a client sent ends up in these.
Response ProtocolError(const beast::error_code& error) {
  if (error == bhttp::error::body_limit) return {413, R"({"error":"request body too large"})"};
  if (error == bhttp::error::header_limit) return {431, R"({"error":"request header too large"})"};
  return {400, R"({"error":"malformed request"})"};
}

// A browser names the page that opens a WebSocket; only this server's own pages may. Clients
// that are no browser send no Origin.
bool SameOrigin(const BeastRequest& request) {
  const auto origin = request.find(bhttp::field::origin);
  if (origin == request.end()) return true;
  // An exact comparison of text, port and scheme included, so an origin with another scheme does
  // not match.
  return origin->value() == "http://" + std::string(request[bhttp::field::host]);
}

// "/play?room=3" gives "/play"; without a '?' find returns npos and the whole target is kept.
std::string PathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

std::string AddressOf(const tcp::endpoint& endpoint) {
  const asio::ip::address address = endpoint.address();
  // An IPv4 client seen through an IPv6 socket is written in its plain IPv4 form, so it shares one
  // connection count however it arrives.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) return address.to_v6().to_v4().to_string();
  return address.to_string();
}

}  // namespace

struct Server::Impl {
  class Session;

  Impl(Handler h, ServerLimits l) : handler(std::move(h)), limits(l), acceptor(io) {}

  void Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
      // Closing the acceptor ends the loop here; after any other error it goes on accepting.
      if (error == asio::error::operation_aborted) return;
      if (!error) Admit(std::move(socket));
      Accept();
    });
  }
  void Admit(tcp::socket socket);
  void Forget(Session* session, const std::string& address) {
    sessions.erase(session);
    // Dropping zero counts keeps the map down to addresses that have a session now.
    if (--perAddress[address] == 0) perAddress.erase(address);
  }
  void StopAll();

  Handler handler;
  ServerLimits limits;
  // Before the context: handlers it still holds may end sessions, which check out here.
  std::set<Session*> sessions;
  std::map<std::string, size_t> perAddress;
  // Not owning: each entry is taken out by the callback its WebSocket session was given in
  // Upgrade.
  std::set<WebSocketSession*> sockets;
  std::string socketPath;
  std::shared_ptr<SocketHub> hub;
  asio::io_context io{1};
  tcp::acceptor acceptor;
  std::thread thread;
};

// One HTTP connection. It is owned only by the handlers of its pending operation; when a handler
// returns without starting another, the session is destroyed and its destructor checks it out of
// the server.
class Server::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket, std::string remote, std::string local)
      : server_(server), stream_(std::move(socket)), remote_(std::move(remote)), local_(std::move(local)) {}

  void Begin() {
    server_.sessions.insert(this);
    Read();
  }
  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    // Cancels a pending read or write, whose handler then runs with an error and lets go of the
    // session.
    stream_.close();
  }
  ~Session() { server_.Forget(this, remote_); }

 private:
  void Read() {
    // A parser takes a single message, so each request gets a new one. The buffer stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(server_.limits.maxHeaderBytes));
    parser_->body_limit(server_.limits.maxBodyBytes);
    stream_.expires_after(server_.limits.idleTimeout);
    bhttp::async_read(stream_, buffer_, *parser_,
                      [self = shared_from_this()](beast::error_code error, size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    // The client is gone, silent or being shut down, so the connection closes without an answer.
    if (error == bhttp::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset || error == asio::error::eof) {
      Close();
      return;
    }
    if (error) {
      // After a broken or oversized request the start of the next one cannot be found, so the
      // connection is not kept. 11 means HTTP/1.1.
      Write(ProtocolError(error), 11, false);
      return;
    }
    const BeastRequest& request = parser_->get();
    if (beast::websocket::is_upgrade(request)) {
      Upgrade(parser_->release());
      return;
    }
    Request plain;
    plain.method = std::string(request.method_string());
    plain.target = std::string(request.target());
    plain.body = request.body();
    plain.authorization = std::string(request[bhttp::field::authorization]);
    plain.remoteAddress = remote_;
    plain.localAddress = local_;
    plain.host = std::string(request[bhttp::field::host]);
    Response answer;
    try {
      // Runs on the server's thread: until the handler returns, no other connection is served. An
      // exception let through would leave io.run() and end the process.
      answer = server_.handler(plain);
    } catch (const std::exception& failure) {
      Log::Error(std::string("HTTP handler failed: ") + failure.what());
      answer = {500, R"({"error":"internal error"})"};
    }
    Write(std::move(answer), request.version(), request.keep_alive());
  }

  void Write(Response answer, unsigned version, bool keepAlive) {
    // The write refers to the response until it completes, so the handler below holds a share of
    // it.
    auto response = std::make_shared<BeastResponse>(static_cast<bhttp::status>(answer.status), version);
    response->set(bhttp::field::content_type, answer.contentType);
    response->set(bhttp::field::cache_control, "no-store");
    // set replaces a field of the same name, so an answer's own headers win over the two above.
    for (const auto& [name, value] : answer.headers) response->set(name, value);
    response->keep_alive(keepAlive);
    response->body() = std::move(answer.body);
    response->prepare_payload();
    stream_.expires_after(server_.limits.idleTimeout);
    bhttp::async_write(stream_, *response,
                       [self = shared_from_this(), response, keepAlive](beast::error_code error, size_t) {
                         if (error || !keepAlive) {
                           self->Close();
                           return;
                         }
                         self->Read();
                       });
  }

  // The connection leaves this session for a WebSocket session, or is answered and closed.
  void Upgrade(BeastRequest request) {
    const unsigned version = request.version();
    const beast::string_view target = request.target();
    // All refusals come before the socket is released, as afterwards this session has nothing to
    // answer on.
    if (!server_.hub || PathOf(std::string_view(target.data(), target.size())) != server_.socketPath) {
      Write({404, R"({"error":"no WebSocket here"})"}, version, false);
      return;
    }
    if (!SameOrigin(request)) {
      Write({403, R"({"error":"WebSocket from another site"})"}, version, false);
      return;
    }
    if (!server_.hub->HasRoomFor(remote_)) {
      Write({503, R"({"error":"too many WebSocket connections"})"}, version, false);
      return;
    }
    stream_.expires_never();
    // The callback outlives this session, so it captures the server and not `this`. The session
    // ends after this handler, and the connection then no longer counts towards the HTTP limits.
    Impl& server = server_;
    auto socket = std::make_shared<WebSocketSession>(stream_.release_socket(), server.hub, remote_,
                                                     [&server](WebSocketSession* gone) { server.sockets.erase(gone); });
    // Listed before it starts, so that its end, whenever reported, finds the entry to erase.
    server.sockets.insert(socket.get());
    socket->Start(std::move(request));
  }

  Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  std::string remote_;
  std::string local_;
};

// Ends whatever keeps io.run() busy: the accept, the sessions and the WebSockets. The loops walk
// copies because sessions that end take themselves out of the sets.
void Server::Impl::StopAll() {
  beast::error_code ignored;
  acceptor.close(ignored);
  for (Session* session : std::set<Session*>(sessions)) session->Close();
  for (WebSocketSession* socket : std::set<WebSocketSession*>(sockets)) socket->Stop();
}

void Server::Impl::Admit(tcp::socket socket) {
  beast::error_code error;
  const tcp::endpoint remote = socket.remote_endpoint(error);
  const tcp::endpoint local = error ? tcp::endpoint{} : socket.local_endpoint(error);
  // The peer may have gone between the accept and this call; the socket then closes as it goes out
  // of scope.
  if (error) return;
  const std::string address = AddressOf(remote);
  if (sessions.size() >= limits.maxConnections || perAddress[address] >= limits.maxConnectionsPerAddress) {
    // Looking the address up above may have made an entry of 0, which a refusal must not leave
    // behind. With a limit of 64, the 65th connection is refused.
    if (perAddress[address] == 0) perAddress.erase(address);
    socket.close(error);
    return;
  }
  // Counted before the session exists, because its destructor takes the count down again.
  ++perAddress[address];
  std::make_shared<Session>(*this, std::move(socket), address, AddressOf(local))->Begin();
}

Server::Server(Handler handler, ServerLimits limits) : impl_(std::make_unique<Impl>(std::move(handler), limits)) {}

Server::~Server() { Stop(); }

Result<uint16_t> Server::Start(std::string_view address, uint16_t port) {
  beast::error_code error;
  const asio::ip::address bind = asio::ip::make_address(std::string(address), error);
  if (error) return Error("HTTP server not started: " + std::string(address) + " is not an address");
  const tcp::endpoint endpoint(bind, port);
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  // Each step runs only if those before it succeeded, so `error` holds the first failure.
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    // Copied first, since close overwrites `error`.
    const std::string reason = error.message();
    acceptor.close(error);
    return Error("HTTP server not started on " + std::string(address) + ":" + std::to_string(port) + ": " + reason);
  }
  // For port 0 the system picks a free port, so the real one is read back and returned.
  const uint16_t bound = acceptor.local_endpoint().port();
  // Has to come before the thread starts: without a pending accept, run() would return at once.
  impl_->Accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
  return bound;
}

void Server::Stop() {
  // Nothing to do when never started or already stopped, so the destructor can follow an explicit
  // Stop.
  if (!impl_->thread.joinable()) return;
  asio::post(impl_->io, [impl = impl_.get()] { impl->StopAll(); });
  // No work guard is held, so run() returns once the closed connections' last handlers are done;
  // the join waits for that.
  impl_->thread.join();
  impl_->io.stop();
  if (impl_->hub) impl_->hub->EndAll("the game's server stopped");
}

// The server's thread reads both without a lock, so they are to be set before Start. Without a
// hub, upgrades get a 404.
void Server::AcceptWebSockets(std::string path, std::shared_ptr<SocketHub> hub) {
  impl_->socketPath = std::move(path);
  impl_->hub = std::move(hub);
}

}  // namespace engine::http
