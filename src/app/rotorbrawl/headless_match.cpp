#include "headless_match.h"

#include <ostream>

#include "drones/drone_controller.h"
#include "frame_timing.h"
#include "match/enum_names.h"
#include "match/game_engine.h"
#include "platform/log/log.h"
#include "platform/storage/json.h"

namespace app {
namespace {

// A model the table does not know flies as the balanced one.
std::string ModelName(game::Drone model) {
  const std::string_view name = game::NameOf(model);
  return std::string(name.empty() ? game::NameOf(game::Drone::Balanced) : name);
}

void PrintTable(const std::vector<game::GameEngine::ResultRow>& rows, std::ostream& out) {
  for (const auto& row : rows) out << row.place << '\t' << row.name << '\t' << ModelName(row.model) << '\t' << row.points << '\n';
}

engine::Json Summary(const game::GameEngine::ResultRow& row) {
  const game::ScoreData& s = row.scores;
  return {{"kills", s.Kills}, {"deaths", s.Deaths}, {"damageDone", s.DamageDone}, {"damageReceived", s.DamageReceived},
          {"selfDamage", s.SelfDamage}, {"healthRecovered", s.HealthRecovered}, {"pickups", row.pickupsTaken},
          {"shotsFired", row.shotsFired}, {"specialsFired", row.specialsFired}, {"timeAlive", s.TimeAlive}, {"lives", row.lives}};
}

void AddTo(engine::Json& totals, const engine::Json& summary) {
  for (const auto& [key, value] : summary.items()) {
    if (key == "lives") continue;
    totals[key] = totals.value(key, engine::Json(0)).is_number_float() || value.is_number_float()
                      ? engine::Json(totals.value(key, 0.0) + value.get<double>())
                      : engine::Json(totals.value(key, 0) + value.get<long long>());
  }
}

void PrintJson(const std::vector<game::GameEngine::ResultRow>& rows, std::ostream& out) {
  engine::Json table = engine::Json::array();
  engine::Json totals = engine::Json::object();
  for (const auto& row : rows) {
    const engine::Json summary = Summary(row);
    AddTo(totals, summary);
    table.push_back({{"place", row.place}, {"name", row.name}, {"model", ModelName(row.model)}, {"points", row.points},
                     {"human", row.human}, {"summary", summary}});
  }
  out << engine::WriteJsonIndented({{"results", table}, {"totals", totals}}) << '\n';
}

// Ends a match that is still running when the run stops; false when it ended by itself.
bool CutShort(game::GameEngine& match, const engine::Engine& engine, const ProgramOptions& options, int64_t frames) {
  if (match.HasEnded || engine.quitRequested()) return false;
  if (engine.time().time() >= options.maxSeconds) {
    engine::Log::Warning("The match did not end within " + std::to_string(options.maxSeconds) + " s of game time; ending it");
  } else {
    engine::Log::Info("Stopped after " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") + "; ending the match");
  }
  match.EndGame();
  return true;
}

}  // namespace

int RunHeadlessMatch(engine::Engine& engine, const ProgramOptions& options, std::ostream& out) {
  using game::GameEngine;
  engine::FrameDriver driver = FrameDriverFor(options);
  driver.StopWhen([&engine, &options] {
    const GameEngine* match = GameEngine::Instance;
    return !match || match->HasEnded || engine.time().time() >= options.maxSeconds;
  });
  const int64_t frames = driver.Run(engine);
  GameEngine* match = GameEngine::Instance;
  if (!match) {
    engine::Log::Error("The map has no match controller");
    return 1;
  }
  const bool cutShort = CutShort(*match, engine, options, frames);
  if (options.json) {
    PrintJson(match->results(), out);
  } else {
    PrintTable(match->results(), out);
  }
  return cutShort ? kExitMatchCutShort : 0;
}

}  // namespace app
