// Feeds arbitrary text to ParseJson and to the library's own parser, which ParseJson stands in
// for: both must take or refuse the same texts, take them as the same value, and place a
// failure at the same line and column.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storage/json.h"
#include "platform/storage/same_json.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& ours, const std::string& library) {
  std::fprintf(stderr, "invariant broken: %s\n  ours:    %s\n  library: %s\n", what, ours.c_str(), library.c_str());
  std::abort();
}

// "line 3, column 7" out of a message, or "" when it names no place.
std::string Place(const std::string& message) {
  const std::size_t start = message.find("at line ");
  if (start == std::string::npos) return {};
  const std::size_t stop = message.find(':', start);
  return message.substr(start, stop - start);
}

// The library loses the column of a number followed by a line break, and says 0.
bool IsSamePlace(const std::string& ours, const std::string& library) {
  if (ours == library) return true;
  const std::string lineOnly = library.substr(0, library.find(','));
  return library == lineOnly + ", column 0" && ours.compare(0, lineOnly.size() + 1, lineOnly + ",") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::Result<engine::Json> ours = engine::ParseJson(text);
  engine::Json library;
  std::string libraryFailure;
  try {
    library = engine::Json::parse(text.begin(), text.end());
  } catch (const std::exception& failure) {
    libraryFailure = failure.what();
  }
  const std::string oursFailure = ours ? std::string() : ours.error().message();

  if (ours && !libraryFailure.empty()) Broken("ParseJson takes a text the library refuses", ours->dump(), libraryFailure);
  // The one refusal of ours the library does not share: nesting past the bound.
  if (oursFailure.find("nested deeper than") != std::string::npos) return 0;
  if (!ours && libraryFailure.empty()) Broken("ParseJson refuses a text the library takes", oursFailure, library.dump());
  if (ours) {
    if (!testsupport::IsSameJson(*ours, library)) Broken("a different value", ours->dump(), library.dump());
    if (ours->dump() != library.dump()) Broken("a different text written back", ours->dump(), library.dump());
    return 0;
  }
  if (Place(oursFailure).empty()) Broken("a failure that names no place", oursFailure, libraryFailure);
  // The library names no place for a number too large for a double.
  const std::string libraryPlace = Place(libraryFailure);
  if (!libraryPlace.empty() && !IsSamePlace(Place(oursFailure), libraryPlace)) {
    Broken("a failure at another place", oursFailure, libraryFailure);
  }
  return 0;
}
