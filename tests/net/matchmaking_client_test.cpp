// The game's side of the matchmaking service's answers: what it takes from a good answer,
// and that a broken or hostile one is a failure, never a match.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "net/matchmaking_client.h"
#include "platform/core/engine.h"
#include "platform/http/http_server.h"
#include "platform/http/http_service.h"
#include "support/game_fixture.h"
#include "support/wire_peer.h"

namespace game {
namespace {

// Runs the real client against a real HTTP server on loopback that gives one prepared answer to
// whatever it is asked and remembers the last request. Tests set the answer, ask through the
// client while frames run, then look at what the callback received.
class MatchmakingAnswers : public ::testing::Test {
 protected:
  MatchmakingAnswers()
      : server([this](const engine::http::Request& request) {
          // The handler runs on the server's thread while the test changes `answer` and reads
          // `last`, so both are touched only under the mutex.
          const std::lock_guard lock(mutex);
          last = request;
          return answer;
        }) {}
  void SetUp() override {
    // Port 0 lets the system pick a free one, and the result carries the port actually bound. The
    // client can be built only once that is known.
    const engine::Result<uint16_t> port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(port);
    // The base address has a path of its own, so the targets checked below also show that the
    // client keeps /mm in front of its routes.
    client = std::make_unique<MatchmakingClient>(*game.engine().GetService<engine::HttpService>(),
                                                 *engine::http::ParseUrl("http://127.0.0.1:" + std::to_string(*port) + "/mm"));
  }
  void SetAnswer(const engine::http::Response& reply) {
    const std::lock_guard lock(mutex);
    answer = reply;
  }
  // Returns a copy made under the lock, so the caller can compare it while the server goes on.
  std::string LastTarget() {
    const std::lock_guard lock(mutex);
    return last.target;
  }
  // `ask` starts a request and must set the flag it is given from the request's callback. The
  // callback arrives while frames run, so this pumps the game until the flag is set and returns
  // false if that never happens in time.
  template <class Ask>
  bool Answered(Ask ask) {
    bool done = false;
    ask(done);
    return testsupport::PumpUntil([&] { game.Frames(1); }, {}, [&] { return done; });
  }
  // Asks for match 77 whatever the reply says. The answer is set before the request goes out, so
  // the server cannot give the previous one.
  std::pair<ServiceAnswer, MatchInfo> Join(const engine::http::Response& reply) {
    SetAnswer(reply);
    std::pair<ServiceAnswer, MatchInfo> got;
    EXPECT_TRUE(Answered([&](bool& done) {
      client->JoinMatch(77, [&](const ServiceAnswer& a, const MatchInfo& m) {
        got = {a, m};
        done = true;
      });
    }));
    return got;
  }

  testsupport::GameFixture game;
  // The server's thread writes these, the test's reads them.
  std::mutex mutex;
  engine::http::Request last;
  engine::http::Response answer;
  // Declared after the mutex, request and answer its handler uses, so it is destroyed before them.
  // The client comes last and goes first, ahead of the server and of the game whose HttpService it
  // was built on.
  engine::http::Server server;
  std::unique_ptr<MatchmakingClient> client;
};

TEST_F(MatchmakingAnswers, AGoodJoinGivesTheRelayThePlaceAndTheToken) {
  const auto [result, match] = Join({200, R"({"networkId": 77, "nodeId": 3, "name": "Ann5",
      "relay": {"address": "10.1.2.3", "port": 25251}, "accessToken": "t0k"})"});
  EXPECT_TRUE(result.success);
  EXPECT_EQ(match.address, "10.1.2.3");
  EXPECT_EQ(match.port, 25251);
  EXPECT_EQ(match.networkId, 77u);
  EXPECT_EQ(match.nodeId, 3);
  EXPECT_EQ(match.accessToken, "t0k");
  EXPECT_EQ(LastTarget(), "/mm/v1/matches/77/join");
}

// A 409 or 404 is the service saying no and is not reported as unavailable. A 429, a 503 and a 200
// whose body cannot be used are, even though the last one did arrive.
TEST_F(MatchmakingAnswers, BrokenAnswersAndRefusalsAreFailures) {
  struct Case {
    engine::http::Response reply;
    bool unavailable;
    std::string info;
  };
  // Shared by the broken bodies below so that each has a single thing wrong with it.
  const std::string relay = R"("relay": {"address": "10.1.2.3", "port": 25251})";
  // The 200 rows are, in order: no object, no relay, network id 0, a node id of 70000 that is past
  // 16 bits, a 300-character token, relay port 0 and a negative network id.
  const std::vector<Case> cases = {
      {{409, R"({"error": "match is full"})"}, false, "match is full"},
      {{404, "not json"}, false, "the matchmaking service answered 404"},
      {{429, R"({"error": "slow down"})"}, true, "slow down"},
      {{503, "{}"}, true, "the matchmaking service answered 503"},
      {{200, "[]"}, true, "not one it should give"},
      {{200, R"({"networkId": 77, "nodeId": 3, "accessToken": "t"})"}, true, "not one it should give"},
      {{200, R"({"networkId": 0, "nodeId": 3, "accessToken": "t", )" + relay + "}"}, true, "not one it should give"},
      {{200, R"({"networkId": 77, "nodeId": 70000, "accessToken": "t", )" + relay + "}"}, true, "not one it should give"},
      {{200, R"({"networkId": 77, "nodeId": 3, "accessToken": ")" + std::string(300, 't') + "\", " + relay + "}"},
       true, "not one it should give"},
      {{200, R"({"networkId": 77, "nodeId": 3, "accessToken": "t", "relay": {"address": "h", "port": 0}})"}, true,
       "not one it should give"},
      {{200, R"({"networkId": -5, "nodeId": 3, "accessToken": "t", )" + relay + "}"}, true, "not one it should give"},
  };
  for (const Case& c : cases) {
    const auto [result, match] = Join(c.reply);
    EXPECT_FALSE(result.success) << c.reply.body;
    EXPECT_EQ(result.serviceUnavailable, c.unavailable) << c.reply.body;
    // Looks for a part of the text, so the wording around it may change.
    EXPECT_NE(result.extendedInfo.find(c.info), std::string::npos) << result.extendedInfo;
    EXPECT_EQ(match.networkId, 0u) << "no match comes of it";
  }
}

TEST_F(MatchmakingAnswers, ListingsComeWholeOrNotAtAll) {
  // The first match is full at 8 of 8 and is still expected in the result: the client passes on
  // what is listed and leaves the choice to its caller.
  SetAnswer({200, R"({"matches": [{"networkId": 5, "name": "A1", "size": 8, "maxSize": 8},
                                 {"networkId": 6, "name": "B2", "size": 2, "maxSize": 8}]})"});
  std::vector<MatchInfoSnapshot> entries;
  ServiceAnswer result;
  ASSERT_TRUE(Answered([&](bool& done) {
    client->ListMatches(0, 100, "a b", [&](const ServiceAnswer& a, const std::vector<MatchInfoSnapshot>& e) {
      result = a;
      entries = e;
      done = true;
    });
  }));
  EXPECT_TRUE(result.success);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].networkId, 5u);
  EXPECT_EQ(entries[1].currentSize, 2);
  // The space in the filter must be escaped as %20, or it would end the target in the request
  // line.
  EXPECT_EQ(LastTarget(), "/mm/v1/matches?page=0&size=100&name=a%20b");

  // The size is a word instead of a number, and the name is left out.
  SetAnswer({200, R"({"matches": [{"networkId": 5, "size": "eight", "maxSize": 8}]})"});
  ASSERT_TRUE(Answered([&](bool& done) {
    client->ListMatches(0, 100, "", [&](const ServiceAnswer& a, const std::vector<MatchInfoSnapshot>& e) {
      result = a;
      entries = e;
      done = true;
    });
  }));
  // Both variables still hold the good answer from above, a success and two entries, so these
  // checks pass only if the second callback overwrote them with a failure and an empty list.
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace game
