/*
 * Runs HTTP requests on one worker thread and hands the answers back on the caller's. Send posts a
 * request to the worker, where an Exchange goes through resolve, connect, write and read, each
 * completion handler starting the next step. Success and failure both end in Done, which queues
 * the callback with its answer under the mutex. DeliverAnswers takes that queue and runs the
 * callbacks, so nothing is delivered unless the caller keeps calling it.
 */
#include "platform/http/http_client.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

// A step that ran out of time says so; any other failure says which step, in the library's words.
std::string Failure(const beast::error_code& error, const std::string& step) {
  return error == beast::error::timeout ? "timed out" : step + ": " + error.message();
}

}  // namespace

struct Client::Impl {
  class Exchange;

  explicit Impl(size_t maxAnswer) : maxAnswerBytes(maxAnswer), work(asio::make_work_guard(io)) {
    // Started last, when the members it uses exist. The work guard keeps run() from returning
    // while there is no request.
    thread = std::thread([this] { io.run(); });
  }
  ~Impl() {
    work.reset();
    // Makes run() return without waiting for exchanges under way; their handlers are destroyed
    // with the context and their callbacks never run.
    io.stop();
    thread.join();
  }

  void Finish(Callback callback, ClientAnswer answer) {
    const std::lock_guard lock(mutex);
    finished.emplace_back(std::move(callback), std::move(answer));
  }

  size_t maxAnswerBytes;
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work;
  std::thread thread;
  std::mutex mutex;
  std::deque<std::pair<Callback, ClientAnswer>> finished;
  std::atomic<size_t> outstanding{0};
};

// One request: resolve, connect, write, read, each within what is left of the time-out.
class Client::Impl::Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  Exchange(Impl& client, ClientRequest request, Callback callback)
      : client_(client), request_(std::move(request)), callback_(std::move(callback)), resolver_(client.io),
        stream_(client.io) {}

  void Begin() {
    // A fixed point in time, not a span per step: with 8 s allowed, a connection made after 3 s
    // leaves 5 s for writing and reading together.
    deadline_ = std::chrono::steady_clock::now() + request_.timeout;
    resolver_.async_resolve(request_.url.host, std::to_string(request_.url.port),
                            [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                              if (error) return self->Fail("cannot resolve " + self->request_.url.host);
                              self->Connect(found);
                            });
  }

 private:
  void Connect(const tcp::resolver::results_type& found) {
    stream_.expires_at(deadline_);
    stream_.async_connect(found, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
      if (error) return self->Fail(Failure(error, "cannot connect"));
      self->Write();
    });
  }

  void Write() {
    request_out_.method_string(request_.method);
    request_out_.target(request_.url.basePath + request_.path);
    request_out_.version(11);
    request_out_.set(bhttp::field::host, request_.url.host + ":" + std::to_string(request_.url.port));
    request_out_.set(bhttp::field::user_agent, "rotorbrawl");
    if (!request_.authorization.empty()) request_out_.set(bhttp::field::authorization, request_.authorization);
    if (!request_.body.empty()) request_out_.set(bhttp::field::content_type, "application/json");
    request_out_.body() = request_.body;
    // Each exchange has a connection of its own, so the server is asked to close it after the
    // answer.
    request_out_.keep_alive(false);
    // Sets the length header from the body, so it has to follow the body's assignment.
    request_out_.prepare_payload();
    stream_.expires_at(deadline_);
    bhttp::async_write(stream_, request_out_, [self = shared_from_this()](beast::error_code error, size_t) {
      if (error) return self->Fail(Failure(error, "cannot send"));
      self->Read();
    });
  }

  void Read() {
    // A body over this limit fails the read and is reported as an error, not cut short.
    parser_.body_limit(client_.maxAnswerBytes);
    stream_.expires_at(deadline_);
    bhttp::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code error, size_t) {
      if (error) return self->Fail(Failure(error, "bad answer"));
      ClientAnswer answer;
      // Any complete response counts as answered, a 404 or 500 too; callers have to look at the
      // status.
      answer.answered = true;
      answer.status = self->parser_.get().result_int();
      answer.body = std::move(self->parser_.get().body());
      self->Done(std::move(answer));
    });
  }

  void Fail(std::string error) {
    ClientAnswer answer;
    answer.error = std::move(error);
    Done(std::move(answer));
  }

  // Reached once per exchange, since a step either fails or starts one next step; the callback is
  // moved out here. A shutdown error is of no interest, as the peer may already have closed.
  void Done(ClientAnswer answer) {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    client_.Finish(std::move(callback_), std::move(answer));
  }

  Impl& client_;
  ClientRequest request_;
  Callback callback_;
  tcp::resolver resolver_;
  beast::tcp_stream stream_;
  // The pending operations refer to these buffers and messages, so they live in the exchange,
  // which each handler keeps alive through `self`.
  beast::flat_buffer buffer_;
  bhttp::request<bhttp::string_body> request_out_;
  bhttp::response_parser<bhttp::string_body> parser_;
  std::chrono::steady_clock::time_point deadline_;
};

Client::Client(size_t maxAnswerBytes) : impl_(std::make_unique<Impl>(maxAnswerBytes)) {}

Client::~Client() = default;

void Client::Send(ClientRequest request, Callback callback) {
  // Counted before posting, so Outstanding includes the request at once and DeliverAnswers does
  // not return early while its answer may be waiting.
  ++impl_->outstanding;
  asio::post(impl_->io, [impl = impl_.get(), request = std::move(request), callback = std::move(callback)]() mutable {
    std::make_shared<Impl::Exchange>(*impl, std::move(request), std::move(callback))->Begin();
  });
}

int Client::DeliverAnswers() {
  // Asked every frame and nearly always with nothing to hand over: an empty answer list is
  // not even made (a deque allocates as it is made).
  if (impl_->outstanding == 0) return 0;
  std::deque<std::pair<Callback, ClientAnswer>> ready;
  {
    const std::lock_guard lock(impl_->mutex);
    // Only the swap is done under the lock: the worker can queue more answers while callbacks run,
    // and those wait for the next call.
    ready.swap(impl_->finished);
  }
  for (auto& [callback, answer] : ready) {
    // Lowered before the callback, which therefore does not find its own request in Outstanding.
    --impl_->outstanding;
    if (callback) callback(answer);
  }
  return static_cast<int>(ready.size());
}

size_t Client::Outstanding() const { return impl_->outstanding; }

}  // namespace engine::http
