#pragma once

#include <vector>

#include "platform/base/result.h"

namespace engine {
class AssetLibrary;
}

namespace game {

// Every problem of the front end's data files: the map list and each string table under
// strings/. They are read again later, when menus and scenes need them; this finds a broken
// one before the program starts, as a broken scene is found when it is loaded.
std::vector<engine::Error> ProblemsOfDataFiles(engine::AssetLibrary& assets);

}  // namespace game
