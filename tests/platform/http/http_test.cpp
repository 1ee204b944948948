/*
 * Checks URL and request-target parsing, then runs a real HTTP server and client against each
 * other over loopback. The fixture's handler records each request in `last` and echoes its body,
 * while Ask() sends one request and pumps DeliverAnswers() until the callback has run. The server
 * has to be started first, because the port it bound is Ask()'s default destination. Further tests
 * push at body size, failing handlers, timeouts and connections per address.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/http/url.h"

namespace {

using namespace engine::http;
using namespace std::chrono_literals;

// A missing port reads as 80 and a missing path as an empty base path. A trailing slash is
// dropped, so "/api/" becomes "/api".
TEST(Url, ReadsHttpAddressesOnly) {
  const engine::Result<Url> full = ParseUrl("http://lobby.example:8080/api/");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->host, "lobby.example");
  EXPECT_EQ(full->port, 8080);
  EXPECT_EQ(full->basePath, "/api");
  const engine::Result<Url> bare = ParseUrl("http://127.0.0.1");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->port, 80);
  EXPECT_EQ(bare->basePath, "");
  EXPECT_EQ(bare->ToString(), "http://127.0.0.1:80");
  // Ports 0 and 65536 lie just outside 1 to 65535; user info, queries, spaces and a missing scheme
  // are refused too.
  for (const char* bad : {"", "https://a", "ftp://a", "http://", "http://:80", "http://a:0", "http://a:65536",
                          "http://a:x", "http://user@a", "http://a/b?c", "http://a b", "127.0.0.1:80"}) {
    const engine::Result<Url> parsed = ParseUrl(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_NE(parsed.error().message().find(bad), std::string::npos) << "the reason quotes the address";
  }
}

// In a query %20 and + both decode to a space, and a name without "=" gets an empty value.
// Encoding writes the two UTF-8 bytes of é as %C3%A9. A half escape such as %4 or a repeated name
// refuses the whole target.
TEST(Url, SplitsTargetsAndDecodesTheirQueries) {
  const std::optional<Target> target = ParseTarget("/v1/matches?page=2&name=Ann%20B+C&flag");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/v1/matches");
  EXPECT_EQ(target->query.at("page"), "2");
  EXPECT_EQ(target->query.at("name"), "Ann B C");
  EXPECT_EQ(target->query.at("flag"), "");
  EXPECT_EQ(EncodeQueryValue("Ann B&C/é"), "Ann%20B%26C%2F%C3%A9");
  EXPECT_EQ(ParseTarget("/x?name=" + EncodeQueryValue("Ann B&C/é"))->query.at("name"), "Ann B&C/é");
  for (const char* bad : {"", "v1", "/a?x=%4", "/a?x=%zz", "/a?x=1&x=2", "/%"}) EXPECT_FALSE(ParseTarget(bad)) << bad;
}

// A server on loopback and a client that waits for its answers on this thread.
class Http : public ::testing::Test {
 protected:
  Http()
      : server(
            [this](const Request& request) {
              last = request;
              if (request.target == "/throw") throw std::runtime_error("boom");
              return Response{202, R"({"echo":")" + request.body + "\"}"};
            },
            Limits()) {}
  // With 64 bytes allowed, a body of 65 is the smallest refused one; with two connections per
  // address, the third is the first turned away.
  static ServerLimits Limits() {
    ServerLimits limits;
    limits.maxBodyBytes = 64;
    limits.maxConnectionsPerAddress = 2;
    return limits;
  }
  void SetUp() override {
    // Port 0 lets the system pick a free port, and Start() returns the one it got.
    const engine::Result<uint16_t> bound = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.error().message();
    port = *bound;
  }
  ClientAnswer Ask(const std::string& method, const std::string& path, const std::string& body = {},
                   std::chrono::milliseconds timeout = 3s, uint16_t to = 0) {
    ClientRequest request;
    request.method = method;
    // `to` is 0 for the fixture's own server; another value aims the request at a different local
    // port.
    request.url = *ParseUrl("http://127.0.0.1:" + std::to_string(to ? to : port));
    request.path = path;
    request.body = body;
    request.authorization = "Bearer k";
    request.timeout = timeout;
    ClientAnswer answer;
    bool done = false;
    client.Send(request, [&](const ClientAnswer& a) {
      answer = a;
      done = true;
    });
    // Answers are handed over inside DeliverAnswers(), so this thread has to keep calling it. 500
    // rounds of 10 ms make at least 5 s, longer than the 3 s default timeout, so a timeout still
    // arrives as an answer.
    for (int i = 0; i < 500 && !done; ++i) {
      std::this_thread::sleep_for(10ms);
      client.DeliverAnswers();
    }
    EXPECT_TRUE(done);
    return answer;
  }

  // Declared before the server, so it is destroyed after the server whose handler writes it.
  Request last;
  Server server;
  Client client;
  uint16_t port = 0;
};

TEST_F(Http, RequestsArriveWholeAndAnswersComeBackOnTheCallersThread) {
  const ClientAnswer answer = Ask("POST", "/a/b?c=d", "hello");
  EXPECT_TRUE(answer.answered);
  EXPECT_EQ(answer.status, 202u);
  EXPECT_EQ(answer.body, R"({"echo":"hello"})");
  EXPECT_EQ(last.method, "POST");
  EXPECT_EQ(last.target, "/a/b?c=d");
  EXPECT_EQ(last.authorization, "Bearer k");
  EXPECT_EQ(last.remoteAddress, "127.0.0.1");
  EXPECT_EQ(last.localAddress, "127.0.0.1");

  // Nothing is delivered until the caller asks.
  ClientRequest request;
  request.url = *ParseUrl("http://127.0.0.1:" + std::to_string(port));
  request.path = "/later";
  bool delivered = false;
  client.Send(request, [&](const ClientAnswer&) { delivered = true; });
  EXPECT_EQ(client.Outstanding(), 1u);
  // Long enough for the loopback answer to come in, so the next check shows that it waits for
  // DeliverAnswers() and not for the network.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(delivered);
  EXPECT_EQ(client.DeliverAnswers(), 1);
  EXPECT_TRUE(delivered);
  EXPECT_EQ(client.Outstanding(), 0u);
}

TEST_F(Http, OversizedBodiesAndFailingHandlersGetJsonErrors) {
  const ClientAnswer tooLong = Ask("POST", "/", std::string(65, 'x'));
  EXPECT_EQ(tooLong.status, 413u);
  EXPECT_EQ(tooLong.body, R"({"error":"request body too large"})");
  EXPECT_EQ(Ask("GET", "/throw").status, 500u);
  EXPECT_EQ(Ask("GET", "/fine").status, 202u) << "still serving";
}

TEST_F(Http, ClientsGiveUpOnSilentAndMissingServers) {
  // A socket that listens but never answers: the connection is made, the answer never comes.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  // Port 0 was bound, so the real number has to be read back before a request can be aimed at it.
  socklen_t length = sizeof address;
  getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  const uint16_t silentPort = ntohs(address.sin_port);
  const auto start = std::chrono::steady_clock::now();
  const ClientAnswer timedOut = Ask("GET", "/", {}, 300ms, silentPort);
  EXPECT_FALSE(timedOut.answered);
  EXPECT_EQ(timedOut.error, "timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  close(silent);  // nobody listens there now

  const ClientAnswer refused = Ask("GET", "/", {}, 3s, silentPort);
  EXPECT_FALSE(refused.answered);
  EXPECT_NE(refused.error.find("cannot connect"), std::string::npos) << refused.error;
}

TEST_F(Http, OneAddressHoldsOnlySoManyConnections) {
  // Two connections that say nothing hold both places of 127.0.0.1; a third is turned away.
  std::vector<int> idle;
  for (int i = 0; i < 2; ++i) {
    idle.push_back(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ASSERT_EQ(connect(idle.back(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  // connect() returns once the kernel has finished the handshake, so the server needs a moment to
  // take up both connections and count them.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(Ask("GET", "/third", {}, 2s).answered);
  for (const int socket : idle) close(socket);
  // This pause lets it notice the two closes and free their places.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Ask("GET", "/after").status, 202u);
}

}  // namespace
