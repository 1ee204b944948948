#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/storage/json.h"

namespace testsupport {

// The matchmaking service as a program of its own, on loopback ports the system picks, with
// the options of `arguments` added. Its log is read as it comes; it gets SIGTERM when the
// object goes.
class LobbyProcess {
 public:
  explicit LobbyProcess(const std::vector<std::string>& arguments = {}) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    std::vector<std::string> command = {std::string(ROTORBRAWL_BINARY_DIR) + "/rotorbrawl-lobby", "--bind", "127.0.0.1",
                                        "--http-port", "0", "--relay-port", "0"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeEnds[1], STDERR_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      std::vector<char*> argv;
      for (std::string& part : command) argv.push_back(part.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pipeEnds[1]);
    log_ = pipeEnds[0];
    // Read all along, so that a chatty service never blocks on a full pipe.
    reader_ = std::thread([this] {
      char buffer[4096];
      for (ssize_t got; (got = read(log_, buffer, sizeof buffer)) > 0;) {
        const std::lock_guard lock(mutex_);
        text_.append(buffer, static_cast<size_t>(got));
      }
    });
    const std::regex ready(R"(matchmaking on http://[0-9.]+:([0-9]+), relay on udp [0-9.]+:([0-9]+))");
    std::smatch found;
    WaitForLog([&](const std::string& text) {
      if (!std::regex_search(text, found, ready)) return false;
      httpPort_ = static_cast<uint16_t>(std::stoi(found[1]));
      relayPort_ = static_cast<uint16_t>(std::stoi(found[2]));
      return true;
    });
  }
  LobbyProcess(const LobbyProcess&) = delete;
  LobbyProcess& operator=(const LobbyProcess&) = delete;
  ~LobbyProcess() {
    Stop();
    if (reader_.joinable()) reader_.join();
    if (log_ >= 0) close(log_);
  }

  bool ready() const { return httpPort_ != 0; }
  pid_t pid() const { return pid_; }
  uint16_t httpPort() const { return httpPort_; }
  uint16_t relayPort() const { return relayPort_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }

  // SIGTERM, then the exit status once it has gone (-1 if it did not stop within 10 s).
  int Stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return status_;
  }

  // Everything it has logged so far.
  std::string log() const {
    const std::lock_guard lock(mutex_);
    return text_;
  }
  // Waits up to `limit` for the log to satisfy `done`.
  template <typename Done>
  bool WaitForLog(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(log())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool WaitForLine(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return WaitForLog([&](const std::string& text) { return text.find(part) != std::string::npos; }, limit);
  }

 private:
  pid_t pid_ = -1;
  int log_ = -1;
  int status_ = -1;
  uint16_t httpPort_ = 0;
  uint16_t relayPort_ = 0;
  mutable std::mutex mutex_;
  std::string text_;
  std::thread reader_;
};

struct HttpReply {
  engine::http::ClientAnswer answer;
  engine::Json json;  // the body, when it is JSON
};

// One request through the platform's client, waited for on this thread (at most 10 s).
inline HttpReply Fetch(engine::http::Client& client, const std::string& url, const std::string& method,
                       const std::string& path, const std::string& body = {}, const std::string& authorization = {}) {
  engine::http::ClientRequest request;
  request.method = method;
  request.url = engine::http::ParseUrl(url).value_or(engine::http::Url{});
  request.path = path;
  request.body = body;
  request.authorization = authorization;
  HttpReply reply;
  bool done = false;
  client.Send(request, [&](const engine::http::ClientAnswer& answer) {
    reply.answer = answer;
    done = true;
  });
  for (int i = 0; i < 10000 && !done; ++i) {
    client.DeliverAnswers();
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reply.json = engine::ParseJson(reply.answer.body).value_or(engine::Json());
  return reply;
}

}  // namespace testsupport
