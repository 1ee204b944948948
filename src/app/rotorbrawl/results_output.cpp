/*
 * Writes a match's result rows to a stream, as tab-separated lines or as indented JSON. Local and
 * network matches share the plain table; their JSON differs. A local match gets each row with its
 * full summary plus totals summed over the rows, while a network match gets the shared part of the
 * summary and this machine's player id. The full summary is built on top of the shared one, so a
 * field added to the shared one shows up in both JSON forms.
 */
#include "results_output.h"

#include <ostream>

#include "match/enum_names.h"
#include "platform/storage/json.h"

namespace app {
namespace {

// A model the table does not know flies as the balanced one.
std::string ModelName(game::Drone model) {
  const std::string_view name = game::NameOf(model);
  return std::string(name.empty() ? game::NameOf(game::Drone::Balanced) : name);
}

void PrintTable(const ResultRows& rows, std::ostream& out) {
  for (const auto& row : rows) out << row.place << '\t' << row.name << '\t' << ModelName(row.model) << '\t' << row.points << '\n';
}

// What every machine of a network match knows alike once the last reports are in: the
// replicated scores (the time alive goes on counting on each machine until its own end).
engine::Json SharedSummary(const game::GameEngine::ResultRow& row) {
  const game::ScoreData& s = row.scores;
  return {{"kills", s.Kills}, {"deaths", s.Deaths}, {"damageDone", s.DamageDone}, {"damageReceived", s.DamageReceived},
          {"selfDamage", s.SelfDamage}, {"healthRecovered", s.HealthRecovered}, {"lives", row.lives}};
}

engine::Json Summary(const game::GameEngine::ResultRow& row) {
  engine::Json summary = SharedSummary(row);
  summary["timeAlive"] = row.scores.TimeAlive;
  summary["pickups"] = row.pickupsTaken;
  summary["shotsFired"] = row.shotsFired;
  summary["specialsFired"] = row.specialsFired;
  return summary;
}

engine::Json Row(const game::GameEngine::ResultRow& row, engine::Json summary) {
  return {{"place", row.place}, {"name", row.name}, {"model", ModelName(row.model)}, {"points", row.points},
          {"summary", std::move(summary)}};
}

// Adds one row's summary to the running totals key by key, so a new number in Summary is totalled
// without a change here. A key that totals does not hold yet counts as zero, and lives is left
// out.
void AddTo(engine::Json& totals, const engine::Json& summary) {
  for (const auto& [key, value] : summary.items()) {
    if (key == "lives") continue;
    // The sum becomes a float as soon as either side is one, and stays a whole number otherwise:
    // kills of 3 and 2 give 5, while a first damage of 12.5 gives 0 + 12.5 = 12.5.
    totals[key] = totals.value(key, engine::Json(0)).is_number_float() || value.is_number_float()
                      ? engine::Json(totals.value(key, 0.0) + value.get<double>())
                      : engine::Json(totals.value(key, 0) + value.get<long long>());
  }
}

void PrintJson(const ResultRows& rows, std::ostream& out) {
  engine::Json table = engine::Json::array();
  engine::Json totals = engine::Json::object();
  for (const auto& row : rows) {
    const engine::Json summary = Summary(row);
    AddTo(totals, summary);
    engine::Json entry = Row(row, summary);
    entry["human"] = row.human;
    table.push_back(std::move(entry));
  }
  out << engine::WriteJsonIndented({{"results", table}, {"totals", totals}}) << '\n';
}

}  // namespace

void PrintResults(const ResultRows& rows, bool json, std::ostream& out) {
  if (json) {
    PrintJson(rows, out);
  } else {
    PrintTable(rows, out);
  }
}

void PrintNetworkResults(const ResultRows& rows, bool json, const std::string& thisPlayerId, std::ostream& out) {
  // The plain table has no place for the player id, so it is the same one a local match prints.
  if (!json) return PrintTable(rows, out);
  engine::Json table = engine::Json::array();
  for (const auto& row : rows) table.push_back(Row(row, SharedSummary(row)));
  out << engine::WriteJsonIndented({{"results", table}, {"player", thisPlayerId}}) << '\n';
}

}  // namespace app
