/*
 * Reads a page's files and the game's fonts into a map keyed by request path, then answers
 * requests from that map alone. An unreadable page file or a missing index.html makes Load fail,
 * while a missing font costs only a warning. Since Answer does not go back to the disk, a changed
 * file shows up only after another Load.
 */
#include "platform/web/page_files.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/http/url.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/render/font.h"

namespace engine::web {
namespace {

// Nothing beyond what the page itself needs: no file of another kind is ever served.
std::optional<std::string> ContentTypeOf(const std::filesystem::path& file) {
  // The comparison is exact, so a file named "logo.PNG" has no type here and Load leaves it out.
  const std::string extension = file.extension().string();
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".css") return "text/css; charset=utf-8";
  if (extension == ".js") return "text/javascript; charset=utf-8";
  if (extension == ".json") return "application/json; charset=utf-8";
  if (extension == ".svg") return "image/svg+xml";
  if (extension == ".png") return "image/png";
  if (extension == ".ttf") return "font/ttf";
  return std::nullopt;
}

Result<std::string> ReadWhole(const std::filesystem::path& file) {
  // Binary mode keeps pictures and fonts byte for byte on systems where text mode would translate
  // line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error("cannot read " + EscapeForLog(file.string()));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page may only load what comes from here, and the browser may not guess types.
void AddPageHeaders(http::Response& response) {
  // This replaces the whole header list, so any header added to the response before this call is
  // lost.
  response.headers = {
      {"Content-Security-Policy",
       "default-src 'self'; connect-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'; "
       "frame-ancestors 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
  };
}

}  // namespace

Result<PageFiles> PageFiles::Load(const std::filesystem::path& folder) {
  PageFiles page;
  std::error_code error;
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception; the check after the loop tells that case from a folder with no usable files.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    const std::optional<std::string> type = ContentTypeOf(entry.path());
    if (!type) continue;
    Result<std::string> body = ReadWhole(entry.path());
    if (!body) return body.error();
    page.files_["/" + entry.path().filename().string()] = File{std::move(*body), *type};
  }
  if (error) return Error("cannot list the page's folder " + EscapeForLog(folder.string()) + ": " + error.message());
  const auto index = page.files_.find("/index.html");
  if (index == page.files_.end()) return Error("the page's folder " + EscapeForLog(folder.string()) + " has no index.html");
  // A second copy of the page, so size() counts index.html twice.
  page.files_["/"] = index->second;
  for (const auto& [path, style] : {std::pair{"/fonts/game.ttf", FontStyle::Regular}, std::pair{"/fonts/game-bold.ttf", FontStyle::Bold}}) {
    const Result<std::string> font = FindFontFile(style);
    // A failed search is passed on as a failed read, so one check below covers both, and the other
    // font is still tried.
    Result<std::string> body = font ? ReadWhole(*font) : Result<std::string>(font.error());
    if (!body) {
      Log::Warning("The controller page goes without the game's font: " + body.error().message());
      continue;
    }
    // A file name holds no slash, so a file from the folder cannot take one of these keys.
    page.files_[path] = File{std::move(*body), "font/ttf"};
  }
  return page;
}

http::Response PageFiles::Answer(const http::Request& request) const {
  if (request.method != "GET") return {405, R"({"error":"only GET"})"};
  const std::optional<http::Target> target = http::ParseTarget(request.target);
  // A target that cannot be parsed ends like an unknown path, with 404. The path must equal a key
  // exactly.
  const auto file = target ? files_.find(target->path) : files_.end();
  if (file == files_.end()) return {404, R"({"error":"no such page"})"};
  http::Response response{200, file->second.body, file->second.contentType};
  AddPageHeaders(response);
  return response;
}

}  // namespace engine::web
