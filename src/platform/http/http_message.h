#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Requests and answers as the game and its services see them: plain text, no library types.
namespace engine::http {

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string target;  // path and query, as sent
  std::string body;
  std::string authorization;  // the Authorization header, empty when absent
  std::string remoteAddress;  // who sent it
  std::string localAddress;   // the address of ours it came in on
  std::string host;           // the Host header, empty when absent
};

struct Response {
  unsigned status = 200;
  std::string body;
  std::string contentType = "application/json";
  // Further header fields, name and value (fixed texts of ours).
  std::vector<std::pair<std::string, std::string>> headers = {};
};

// What one client may make a server hold.
struct ServerLimits {
  size_t maxHeaderBytes = 8 * 1024;
  size_t maxBodyBytes = 4 * 1024;
  // A connection that sends nothing for this long is closed, as is one whose request takes
  // longer to arrive.
  std::chrono::milliseconds idleTimeout{10000};
  size_t maxConnections = 1024;
  size_t maxConnectionsPerAddress = 64;
};

}  // namespace engine::http
