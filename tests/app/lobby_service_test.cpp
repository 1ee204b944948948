// The matchmaking service as players and strangers reach it: its program on loopback,
// asked over HTTP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lobby_process.h"

namespace {

using engine::Json;
using testsupport::Fetch;
using testsupport::HttpReply;
using testsupport::LobbyProcess;

// Checks the matchmaking service's HTTP interface against a real lobby process started for each
// test. The helpers build requests, and the tests compare status codes, error texts and the public
// listing, which serves as the witness of what a request changed. Creating a match returns an id
// for joining and a secret host key for changing whether it is listed. Derived fixtures start the
// service with other limits, so that one limit can be reached at a time.
class Lobby : public ::testing::Test {
 protected:
  // Every player of these tests comes from 127.0.0.1, so one address may host a few more
  // matches than a household would.
  explicit Lobby(const std::vector<std::string>& arguments = {"--matches-per-address", "8"}) : lobby(arguments) {}
  void SetUp() override { ASSERT_TRUE(lobby.ready()) << lobby.log(); }

  HttpReply Get(const std::string& path) { return Fetch(client, lobby.url(), "GET", path); }
  HttpReply Post(const std::string& path, const std::string& body = {}) {
    return Fetch(client, lobby.url(), "POST", path, body);
  }
  // Splices the name into the JSON unescaped, and extra must bring its own leading comma.
  // Create("Pair", R"(, "size": 2)") sends {"name": "Pair", "size": 2}.
  HttpReply Create(const std::string& name, const std::string& extra = {}) {
    return Post("/v1/matches", R"({"name": ")" + name + "\"" + extra + "}");
  }
  HttpReply Join(uint64_t networkId) { return Post(JoinPath(networkId), "{}"); }
  // An empty key sends an empty authorization value, which the service has to answer differently
  // from a wrong key.
  HttpReply SetListed(uint64_t networkId, bool listed, const std::string& hostKey) {
    return Fetch(client, lobby.url(), "PUT", "/v1/matches/" + std::to_string(networkId) + "/listed",
                 listed ? R"({"listed": true})" : R"({"listed": false})", hostKey.empty() ? "" : "Bearer " + hostKey);
  }
  static std::string JoinPath(uint64_t networkId) { return "/v1/matches/" + std::to_string(networkId) + "/join"; }
  // Gives 0 when the reply has no id, so a failed create shows up as id 0.
  static uint64_t Id(const HttpReply& reply) { return reply.json.value("networkId", uint64_t{0}); }
  // The listed matches: name -> size.
  std::map<std::string, int> Listed(const std::string& query = {}) {
    std::map<std::string, int> listed;
    const HttpReply reply = Get("/v1/matches" + query);
    for (const Json& entry : reply.json.value("matches", Json::array())) listed[entry["name"]] = entry["size"];
    return listed;
  }

  LobbyProcess lobby;
  engine::http::Client client;
};

TEST_F(Lobby, CreateListJoinAndUnlist) {
  const HttpReply created = Create("Ann71530");
  ASSERT_EQ(created.answer.status, 201u) << created.answer.body;
  const uint64_t id = Id(created);
  EXPECT_NE(id, 0u);
  // The creator takes node 1 and the first to join takes node 2. The size of 8 is the default, as
  // the request gave none.
  EXPECT_EQ(created.json["nodeId"], 1);
  EXPECT_EQ(created.json["maxSize"], 8);
  EXPECT_EQ(created.json["relay"]["address"], "127.0.0.1");
  EXPECT_EQ(created.json["relay"]["port"], lobby.relayPort());
  const std::string token = created.json["accessToken"];
  const std::string hostKey = created.json["hostKey"];
  EXPECT_GE(token.size(), 32u);
  EXPECT_NE(token, hostKey);
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"Ann71530", 1}}));

  const HttpReply joined = Join(id);
  ASSERT_EQ(joined.answer.status, 200u) << joined.answer.body;
  EXPECT_EQ(Id(joined), id);
  EXPECT_EQ(joined.json["nodeId"], 2);
  EXPECT_NE(joined.json["accessToken"], token);
  EXPECT_FALSE(joined.json.contains("hostKey")) << "only the host may change its match";
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"Ann71530", 2}}));

  // No key is 401 and a wrong key is 403. The wrong one has the right length, so it has to be
  // refused for its content. The match must still be listed after both.
  EXPECT_EQ(SetListed(id, false, "").answer.status, 401u);
  EXPECT_EQ(SetListed(id, false, std::string(hostKey.size(), '0')).answer.status, 403u);
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_EQ(SetListed(id, false, hostKey).answer.status, 200u);
  EXPECT_TRUE(Listed().empty());
  // A player who lost the host rejoins by the match's id, listed or not.
  EXPECT_EQ(Join(id).answer.status, 200u);
  EXPECT_EQ(SetListed(id, true, hostKey).answer.status, 200u);
  // Size 3 counts the host and two joins, the second made while the match was unlisted.
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"Ann71530", 3}}));
  EXPECT_NE(lobby.log().find("create from 127.0.0.1"), std::string::npos);
  // Looks for the secrets themselves in the log, after requests that carried or returned them.
  EXPECT_EQ(lobby.log().find(token), std::string::npos) << "secrets stay out of the log";
  EXPECT_EQ(lobby.log().find(hostKey), std::string::npos);
}

TEST_F(Lobby, AMatchTakesEightAndNoMore) {
  const uint64_t id = Id(Create("Full"));
  // The host already holds the first place, so seven joins, numbered 2 to 8, fill the match.
  for (int member = 2; member <= 8; ++member) ASSERT_EQ(Join(id).answer.status, 200u) << member;
  const HttpReply ninth = Join(id);
  EXPECT_EQ(ninth.answer.status, 409u);
  EXPECT_EQ(ninth.json["error"], "match is full");
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"Full", 8}}));
  // Asked while this is the only match, so the next id cannot belong to another one.
  EXPECT_EQ(Join(id + 1).answer.status, 404u);

  // A size of 2 means the host and one more, so the second join is refused.
  const uint64_t small = Id(Create("Pair", R"(, "size": 2)"));
  EXPECT_EQ(Join(small).answer.status, 200u);
  EXPECT_EQ(Join(small).answer.status, 409u);
}

TEST_F(Lobby, ListingPagesAndFilters) {
  for (const char* name : {"Ann1", "Bob2", "anna3", "Cid4", "ANN5"}) ASSERT_EQ(Create(name).answer.status, 201u);
  const HttpReply first = Get("/v1/matches?page=0&size=2");
  // The total counts all matches, not those on the page.
  EXPECT_EQ(first.json["total"], 5);
  ASSERT_EQ(first.json["matches"].size(), 2u);
  EXPECT_EQ(first.json["matches"][0]["name"], "Ann1") << "oldest first";
  EXPECT_EQ(first.json["matches"][1]["name"], "Bob2");
  // Pages count from 0: page 2 of size 2 skips four matches and holds the fifth alone. The page
  // after it is empty and not an error.
  const HttpReply last = Get("/v1/matches?page=2&size=2");
  ASSERT_EQ(last.json["matches"].size(), 1u);
  EXPECT_EQ(last.json["matches"][0]["name"], "ANN5");
  EXPECT_TRUE(Get("/v1/matches?page=3&size=2").json["matches"].empty());
  // The filter ignores case. In the next request %41 stands for the letter A, so the query must be
  // percent-decoded before it is compared.
  EXPECT_EQ(Listed("?name=ann"), (std::map<std::string, int>{{"Ann1", 1}, {"anna3", 1}, {"ANN5", 1}}));
  EXPECT_EQ(Listed("?name=%41nn5"), (std::map<std::string, int>{{"ANN5", 1}}));
  EXPECT_TRUE(Listed("?name=zed").empty());
  // The longest name a player can save, in a script of four-byte characters, with its number.
  std::string longest;
  // 24 characters of 4 bytes make 96, and the 7 digits bring the name to 103 bytes, which must be
  // accepted. The next test has a name of 129 bytes refused.
  for (int i = 0; i < 24; ++i) longest += "\xF0\x9F\x9A\x81";
  EXPECT_EQ(Create(longest + "1000000").answer.status, 201u);
}

TEST_F(Lobby, BadRequestsAreRefusedAndChangeNothing) {
  // The witness match: whatever the requests below try, it must end as the only one listed, with
  // size 1.
  const uint64_t id = Id(Create("Keep"));
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    unsigned status;
  };
  const std::string longName(129, 'n');
  // Within a raw string \t reaches the service as a JSON escape, so that body is valid JSON whose
  // name holds a control character, while \xff is a raw byte that is not valid UTF-8. The 23-digit
  // id does not fit in 64 bits. An unknown path gives 404; a known path with the wrong method
  // gives 405.
  const std::vector<Case> cases = {
      {"POST", "/v1/matches", "{", 400},
      {"POST", "/v1/matches", "[1, 2]", 400},
      {"POST", "/v1/matches", "{}", 400},
      {"POST", "/v1/matches", R"({"name": ""})", 400},
      {"POST", "/v1/matches", R"({"name": 7})", 400},
      {"POST", "/v1/matches", R"({"name": ")" + longName + "\"}", 400},
      {"POST", "/v1/matches", R"({"name": "tab\there"})", 400},
      {"POST", "/v1/matches", "{\"name\": \"bad\xff\"}", 400},
      {"POST", "/v1/matches", R"({"name": "Big", "size": 9})", 400},
      {"POST", "/v1/matches", R"({"name": "One", "size": 1})", 400},
      {"POST", "/v1/matches", R"({"name": "Half", "size": 4.5})", 400},
      {"POST", "/v1/matches", R"({"name": "Odd", "listed": "yes"})", 400},
      {"POST", "/v1/matches", R"({"name": ")" + std::string(5000, 'x') + "\"}", 413},
      {"GET", "/v1/matches?page=-1", "", 400},
      {"GET", "/v1/matches?size=0", "", 400},
      {"GET", "/v1/matches?size=101", "", 400},
      {"GET", "/v1/matches?page=x", "", 400},
      {"GET", "/v1/matches?name=%zz", "", 400},
      {"GET", "/v1/matches?page=1&page=2", "", 400},
      {"POST", JoinPath(id), "not json", 400},
      {"POST", "/v1/matches/abc/join", "{}", 404},
      {"POST", "/v1/matches/0/join", "{}", 404},
      {"POST", "/v1/matches/99999999999999999999999/join", "{}", 404},
      {"POST", "/v1/matches/" + std::to_string(id) + "/leave", "{}", 404},
      {"GET", JoinPath(id), "", 405},
      {"DELETE", "/v1/matches", "", 405},
      {"GET", "/v1/elsewhere", "", 404},
      {"GET", "/../etc/passwd", "", 404},
  };
  for (const Case& c : cases) {
    const HttpReply reply = Fetch(client, lobby.url(), c.method, c.path, c.body);
    EXPECT_EQ(reply.answer.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 40);
    // A refusal must also carry a JSON object with a text under "error".
    EXPECT_TRUE(reply.json.is_object() && reply.json["error"].is_string()) << reply.answer.body;
  }
  // A listing change with a good key but a bad body changes nothing either.
  const HttpReply badListing = Fetch(client, lobby.url(), "PUT", "/v1/matches/" + std::to_string(id) + "/listed",
                                     R"({"listed": 0})", "Bearer whatever");
  EXPECT_EQ(badListing.answer.status, 400u);
  // An oversized header is refused with 431 even on a request that would otherwise succeed.
  EXPECT_EQ(Fetch(client, lobby.url(), "GET", "/v1/matches", "", "Bearer " + std::string(9000, 'k')).answer.status, 431u);
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"Keep", 1}}));
  EXPECT_EQ(Get("/v1/health").answer.status, 200u) << "still serving";
}

class LobbyLimits : public Lobby {
 protected:
  // The request rates are set high so that the refusals come from the limits on matches and places
  // per address.
  LobbyLimits()
      : Lobby({"--creates-per-minute", "600", "--joins-per-minute", "600", "--matches-per-address", "2",
               "--places-per-address", "3"}) {}
};

TEST_F(LobbyLimits, OneAddressHostsAndHoldsOnlySoMuch) {
  ASSERT_EQ(Create("First").answer.status, 201u);
  const uint64_t id = Id(Create("Second"));
  const HttpReply third = Create("Third");
  EXPECT_EQ(third.answer.status, 429u);
  EXPECT_EQ(third.json["error"], "this address hosts too many matches");
  // Three joins use up the address's three places. The two matches it hosts do not count against
  // them, or the joins would fail sooner.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Join(id).answer.status, 200u);
  const HttpReply fourth = Join(id);
  EXPECT_EQ(fourth.answer.status, 429u);
  // Both limits answer 429, so the error text is what tells them apart.
  EXPECT_EQ(fourth.json["error"], "this address holds too many places in matches");
  // Second has its host and three joined places, which makes 4; the refused join added nothing.
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"First", 1}, {"Second", 4}}));
}

class LobbyFull : public Lobby {
 protected:
  // One match fills the whole service, so the next create meets the limit of the service and gets
  // 503, not the 429 of a limit per address.
  LobbyFull() : Lobby({"--max-matches", "1"}) {}
};

TEST_F(LobbyFull, AFullServiceSaysSoAndKeepsItsMatches) {
  ASSERT_EQ(Create("Only").answer.status, 201u);
  const HttpReply second = Create("Second");
  EXPECT_EQ(second.answer.status, 503u);
  EXPECT_EQ(second.json["error"], "the service holds as many matches as it can");
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"Only", 1}}));
}

class LobbyRates : public Lobby {
 protected:
  // These arguments replace the default list of Lobby, so the raised number of matches per address
  // does not apply here.
  LobbyRates() : Lobby({"--creates-per-minute", "6", "--joins-per-minute", "10"}) {}
};

TEST_F(LobbyRates, CreatesAndJoinsFromOneAddressAreRationed) {
  // Six a minute come in bursts of two, ten a minute in bursts of two.
  const uint64_t id = Id(Create("One"));
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Create("Two").answer.status, 201u);
  const HttpReply third = Create("Three");
  EXPECT_EQ(third.answer.status, 429u);
  // Joins have an allowance of their own: two still pass after creates have run out, and the third
  // is refused.
  EXPECT_EQ(Join(id).answer.status, 200u);
  EXPECT_EQ(Join(id).answer.status, 200u);
  EXPECT_EQ(Join(id).answer.status, 429u);
  // One has its host and two joins, and the refused create left no match behind.
  EXPECT_EQ(Listed(), (std::map<std::string, int>{{"One", 3}, {"Two", 1}}));
  EXPECT_NE(lobby.log().find("create from 127.0.0.1 refused: too many requests"), std::string::npos);
}

TEST_F(Lobby, StopsCleanlyOnSigterm) {
  ASSERT_EQ(Create("Open").answer.status, 201u);
  // Stop gives the program's exit status, which must be 0 although a match is still open. The log
  // stays readable afterwards.
  EXPECT_EQ(lobby.Stop(), 0);
  EXPECT_NE(lobby.log().find("Lobby stopped with 1 matches open"), std::string::npos) << lobby.log();
}

}  // namespace
