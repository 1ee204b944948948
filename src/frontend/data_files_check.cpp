/*
 * Loads the map list and then each string table found on disk, joining their errors into one list,
 * so a broken file does not hide the problems of the next.
 */
#include "frontend/data_files_check.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "frontend/map_object.h"
#include "frontend/translation_manager.h"
#include "platform/core/content/asset_library.h"

namespace game {
namespace {

std::vector<std::string> StringTables(const engine::AssetLibrary& assets) {
  std::vector<std::string> tables;
  std::error_code error;
  // With the error code passed in, a folder that cannot be opened gives an empty range instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(assets.root() / "strings", error)) {
    if (entry.path().extension() == ".json") tables.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the problems in the same order from run to run.
  std::sort(tables.begin(), tables.end());
  return tables;
}

void Append(std::vector<engine::Error>& all, std::vector<engine::Error> more) {
  all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<engine::Error> ProblemsOfDataFiles(engine::AssetLibrary& assets) {
  std::vector<engine::Error> problems = engine::ProblemsOf(LoadMapList(assets));
  for (const std::string& table : StringTables(assets)) Append(problems, engine::ProblemsOf(ReadStringTable(assets, table)));
  return problems;
}

}  // namespace game
