// Encode and decode of the drone state record, the message sent most often.
#include <benchmark/benchmark.h>

#include "net/wire/messages.h"
#include "net/wire/wire_format.h"

namespace {

game::DroneSyncMsg TypicalDroneSync() {
  game::DroneSyncMsg msg;
  msg.ID = "Player482913";
  msg.X = 12.5f;
  msg.Y = 3.25f;
  msg.Z = -40.0f;
  msg.qX = 0.1f;
  msg.qY = 0.7f;
  msg.qZ = 0.05f;
  msg.qW = 0.7f;
  msg.hp = 63.5f;
  msg.BouncyBullet = 12;
  msg.weapon = game::Weapon::Homming;
  msg.Kills = 4;
  msg.Deaths = 2;
  msg.DamageDone = 310.0f;
  msg.TimeAlive = 95.5f;
  msg.iX = 0.3f;
  msg.iZ = -1.0f;
  return msg;
}

void BM_EncodeDroneSync(benchmark::State& state) {
  const game::DroneSyncMsg msg = TypicalDroneSync();
  size_t length = 0;
  for (auto _ : state) {
    auto encoded = game::EncodeMessage(msg);
    benchmark::DoNotOptimize(encoded);
    length = encoded ? encoded->length : 0;
  }
  state.counters["stream_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_EncodeDroneSync);

void BM_DecodeDroneSync(benchmark::State& state) {
  const auto encoded = game::EncodeMessage(TypicalDroneSync());
  if (!encoded) {
    state.SkipWithError(encoded.error().message().c_str());
    return;
  }
  const game::WireBuffer buffer = encoded->bytes;
  for (auto _ : state) {
    auto decoded = game::Decode(buffer);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_DecodeDroneSync);

}  // namespace
