/*
 * Parses and writes the URL text that HTTP code needs. ParseUrl splits a base address from left to
 * right and names the first problem in its Error, while ParseTarget splits a request target before
 * decoding the pieces with Decode. EncodeQueryValue is the reverse of Decode for a single value.
 * Nothing here keeps state.
 */
#include "platform/http/url.h"

#include <charconv>

namespace engine::http {
namespace {

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded.push_back(' ');
    } else if (text[i] != '%') {
      decoded.push_back(text[i]);
    } else {
      // Both digits must be present: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the
      // letter A.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    }
  }
  return decoded;
}

}  // namespace

std::string Url::ToString() const { return "http://" + host + ":" + std::to_string(port) + basePath; }

Result<Url> ParseUrl(std::string_view text) {
  constexpr std::string_view kScheme = "http://";
  const std::string quoted = "\"" + std::string(text) + "\"";
  if (!text.starts_with(kScheme)) return Error(quoted + " does not start with http://");
  text.remove_prefix(kScheme.size());
  const size_t pathStart = text.find('/');
  const std::string_view authority = text.substr(0, pathStart);
  std::string_view path = pathStart == std::string_view::npos ? std::string_view{} : text.substr(pathStart);
  // A "?" or "#" that comes before any slash is in the authority instead, where the host or port
  // check refuses it.
  if (path.find_first_of("?#") != std::string_view::npos) return Error(quoted + " has a query or fragment");
  while (path.ends_with('/')) path.remove_suffix(1);

  Url url;
  // The last colon separates the port. Any earlier colon, or the "@" of user info, stays in the
  // host part and fails IsHostCharacter.
  const size_t colon = authority.rfind(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return Error(quoted + " names no host");
  for (const char c : host) {
    if (!IsHostCharacter(c)) return Error(quoted + " has a host that is not a name or an IPv4 address");
  }
  url.host = std::string(host);
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is not a digit, so comparing `end` refuses
    // "80x". A number such as 65536 still fits in `value`, which is why the range is tested
    // separately before the narrowing cast.
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      return Error(quoted + " has no port from 1 to 65535");
    }
    url.port = static_cast<uint16_t>(value);
  }
  url.basePath = std::string(path);
  return url;
}

std::optional<Target> ParseTarget(std::string_view target) {
  if (!target.starts_with('/')) return std::nullopt;
  Target parsed;
  const size_t question = target.find('?');
  // Splitting comes before decoding, so an escaped "%3F" in the path becomes a question mark in
  // the path and does not start the query.
  const std::optional<std::string> path = Decode(target.substr(0, question));
  if (!path) return std::nullopt;
  parsed.path = *path;
  if (question == std::string_view::npos) return parsed;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    const std::optional<std::string> name = Decode(pair.substr(0, equals));
    // Only the first "=" splits: "a=b=c" gives a the value "b=c", and a bare "a" gives it an empty
    // value.
    const std::optional<std::string> value =
        Decode(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1));
    // Names are compared after decoding, so "a=1&%61=2" counts as the same name twice.
    if (!name || !value || !parsed.query.emplace(*name, *value).second) return std::nullopt;
  }
  return parsed;
}

std::string EncodeQueryValue(std::string_view value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : value) {
    // char may be signed; without the cast, a byte above 127 could give a negative index into
    // kDigits. Byte 0xE9 becomes "%E9", and a space becomes "%20" rather than "+".
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kDigits[byte >> 4]);
      encoded.push_back(kDigits[byte & 0xf]);
    }
  }
  return encoded;
}

}  // namespace engine::http
