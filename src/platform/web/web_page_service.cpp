/*
 * Serves a folder of page files over HTTP and passes the WebSocket events of its visitors to the
 * game frame by frame. The server answers requests from the loaded files and feeds a socket hub;
 * BeginFrame empties the hub into a list that stays the same for the whole frame. Close keeps the
 * last events for the frame after it. The null service refuses to open and otherwise does nothing.
 */
#include "platform/web/web_page_service.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/http/http_server.h"
#include "platform/web/page_files.h"

namespace engine {
namespace {

class RealWebPageService final : public WebPageService {
 public:
  ~RealWebPageService() override { Close(); }

  Result<uint16_t> Open(const WebPageOptions& options) override {
    // While a server runs, new options have no effect; they need a Close first.
    if (server_) return port_;
    Result<web::PageFiles> files = web::PageFiles::Load(options.pageFolder);
    if (!files) return Error("The controller page is not served: " + files.error().message());
    // The request handler holds a share of the page, so the files live as long as the server may
    // ask for them.
    auto page = std::make_shared<const web::PageFiles>(std::move(*files));
    auto hub = std::make_shared<http::SocketHub>(options.limits);
    auto server = std::make_unique<http::Server>([page](const http::Request& request) { return page->Answer(request); });
    server->AcceptWebSockets(options.socketPath, hub);
    const Result<uint16_t> bound = server->Start(options.address, options.port);
    if (!bound) return bound.error();
    // The members are set only once the server has started, so a failed Open leaves the service
    // closed and it can be tried again.
    server_ = std::move(server);
    hub_ = std::move(hub);
    port_ = *bound;
    return port_;
  }

  void Close() override {
    // A second Close must stop here: the hub is gone, and the events kept by the first would be
    // lost.
    if (!server_) return;
    // The server stops before the hub is emptied, so events that arrive up to then are still
    // taken.
    server_->Stop();
    server_.reset();
    // What the connections did before they ended is still told, at the next frame.
    pending_ = hub_->Take();
    hub_.reset();
    port_ = 0;
  }

  bool isOpen() const override { return server_ != nullptr; }
  uint16_t port() const override { return port_; }

  void BeginFrame(Engine& /*engine*/) override {
    // Events kept by Close go first, so they stay ahead of those from a server opened since.
    events_ = std::move(pending_);
    pending_.clear();
    if (!hub_) return;
    std::vector<http::SocketEvent> taken = hub_->Take();
    events_.insert(events_.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
  }

  // The span points into `events_` and holds only until the next BeginFrame replaces the list.
  std::span<const http::SocketEvent> events() const override { return events_; }
  // With no server open the text is dropped without an error.
  void Send(http::SocketId socket, std::string text) override {
    if (hub_) hub_->Send(socket, std::move(text));
  }
  void CloseSocket(http::SocketId socket) override {
    if (hub_) hub_->Close(socket);
  }

 private:
  std::unique_ptr<http::Server> server_;
  std::shared_ptr<http::SocketHub> hub_;
  uint16_t port_ = 0;
  std::vector<http::SocketEvent> events_;
  std::vector<http::SocketEvent> pending_;
};

class NullWebPageService final : public WebPageService {
 public:
  Result<uint16_t> Open(const WebPageOptions& /*options*/) override { return Error("no web page is served in this run"); }
  void Close() override {}
  bool isOpen() const override { return false; }
  uint16_t port() const override { return 0; }
  std::span<const http::SocketEvent> events() const override { return {}; }
  void Send(http::SocketId /*socket*/, std::string /*text*/) override {}
  void CloseSocket(http::SocketId /*socket*/) override {}
};

}  // namespace

std::unique_ptr<WebPageService> WebPageService::Real() { return std::make_unique<RealWebPageService>(); }
std::unique_ptr<WebPageService> WebPageService::Null() { return std::make_unique<NullWebPageService>(); }

}  // namespace engine
