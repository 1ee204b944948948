/*
 * Implements both kinds of HttpService behind the factories at the end: one passes calls through
 * to an http::Client, the other discards the request and keeps just its callback. In both, Send
 * takes a callback and BeginFrame is the point where answers are delivered.
 */
#include "platform/http/http_service.h"

#include <deque>

namespace engine {
namespace {

class RealHttpService final : public HttpService {
 public:
  void BeginFrame(Engine& /*engine*/) override { client_.DeliverAnswers(); }
  void Send(http::ClientRequest request, Callback callback) override { client_.Send(std::move(request), std::move(callback)); }
  size_t Outstanding() const override { return client_.Outstanding(); }

 private:
  http::Client client_;
};

class NullHttpService final : public HttpService {
 public:
  void BeginFrame(Engine& /*engine*/) override {
    std::deque<Callback> due;
    // The queue is emptied before the first callback runs, so a callback that calls Send again is
    // answered next frame instead of growing the deque being looped over.
    due.swap(waiting_);
    http::ClientAnswer answer;
    answer.error = "no network in this run";
    for (Callback& callback : due) {
      if (callback) callback(answer);
    }
  }
  void Send(http::ClientRequest /*request*/, Callback callback) override { waiting_.push_back(std::move(callback)); }
  size_t Outstanding() const override { return waiting_.size(); }

 private:
  std::deque<Callback> waiting_;
};

}  // namespace

std::unique_ptr<HttpService> HttpService::Real() { return std::make_unique<RealHttpService>(); }
std::unique_ptr<HttpService> HttpService::Null() { return std::make_unique<NullHttpService>(); }

}  // namespace engine
