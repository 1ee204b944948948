// Reading the game's content files, which every start does: ParseJson against the library's
// own parser, over the text of every JSON file under assets/.
//
// BM_ParseContent: ParseJson, as the content loader calls it.
// BM_ParseContentWithLibrary: the library's parser on the same texts, for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/json.h"

namespace {

const std::vector<std::string>& ContentTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ROTORBRAWL_ASSETS_DIR)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      result.push_back(text.str());
    }
    return result;
  }();
  return texts;
}

void ReportBytes(benchmark::State& state) {
  std::size_t bytes = 0;
  for (const std::string& text : ContentTexts()) bytes += text.size();
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_ParseContent(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : ContentTexts()) {
      engine::Result<engine::Json> parsed = engine::ParseJson(text);
      benchmark::DoNotOptimize(parsed);
    }
  }
  ReportBytes(state);
}
BENCHMARK(BM_ParseContent);

void BM_ParseContentWithLibrary(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : ContentTexts()) {
      engine::Json parsed = engine::Json::parse(text);
      benchmark::DoNotOptimize(parsed);
    }
  }
  ReportBytes(state);
}
BENCHMARK(BM_ParseContentWithLibrary);

}  // namespace
