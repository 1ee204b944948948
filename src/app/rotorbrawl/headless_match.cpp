#include "headless_match.h"

#include <ostream>

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "platform/log/log.h"
#include "platform/storage/json.h"

namespace app {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

const char* ModelName(game::Drone model) {
  switch (model) {
    case game::Drone::Fast: return "Fast";
    case game::Drone::Heavy: return "Heavy";
    default: return "Balanced";
  }
}

void PrintTable(const std::vector<game::GameEngine::ResultRow>& rows, std::ostream& out) {
  for (const auto& row : rows) out << row.place << '\t' << row.name << '\t' << ModelName(row.model) << '\t' << row.points << '\n';
}

void PrintJson(const std::vector<game::GameEngine::ResultRow>& rows, std::ostream& out) {
  engine::Json table = engine::Json::array();
  for (const auto& row : rows) {
    table.push_back({{"place", row.place}, {"name", row.name}, {"model", ModelName(row.model)}, {"points", row.points},
                     {"human", row.human}});
  }
  out << engine::WriteJsonIndented(table) << '\n';
}

}  // namespace

int RunHeadlessMatch(engine::Engine& engine, const ProgramOptions& options, std::ostream& out) {
  using game::GameEngine;
  bool cutShort = false;
  while (!engine.quitRequested()) {
    engine.RunFrame(kFrameSeconds);
    GameEngine* match = GameEngine::Instance;
    if (!match) {
      engine::Log::Error("The map has no match controller");
      return 1;
    }
    if (match->HasEnded) break;
    if (engine.time().time() >= options.maxSeconds) {
      engine::Log::Warning("The match did not end within " + std::to_string(options.maxSeconds) + " s of game time; ending it");
      match->EndGame();
      cutShort = true;
      break;
    }
  }
  const GameEngine* match = GameEngine::Instance;
  if (!match) return 1;
  if (options.json) {
    PrintJson(match->results(), out);
  } else {
    PrintTable(match->results(), out);
  }
  return cutShort ? kExitMatchCutShort : 0;
}

}  // namespace app
