#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/http/url.h"

namespace engine::http {

struct ClientRequest {
  std::string method = "GET";
  Url url;
  std::string path;  // after the url's base path, with its query
  std::string body;  // sent as application/json when not empty
  std::string authorization;
  std::chrono::milliseconds timeout{8000};
};

struct ClientAnswer {
  // False when no answer came: the name did not resolve, the connection failed or the time
  // ran out; `error` says which.
  bool answered = false;
  unsigned status = 0;
  std::string body;
  std::string error;
};

// HTTP requests made on a worker thread. Answers wait until DeliverAnswers hands them over
// on the caller's thread, so the caller never sees the worker; requests still out when the
// client goes away are dropped unanswered.
class Client {
 public:
  using Callback = std::function<void(const ClientAnswer& answer)>;

  explicit Client(size_t maxAnswerBytes = 256 * 1024);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void Send(ClientRequest request, Callback callback);
  // Runs the callbacks of every answer that has come in, in the order they came; returns
  // how many ran.
  int DeliverAnswers();
  // Requests sent whose callbacks have not run yet.
  size_t Outstanding() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::http
