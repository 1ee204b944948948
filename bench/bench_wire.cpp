// Encode and decode of the drone state record, the message sent most often (eight times a
// second per drone on a host). allocs_per_record counts heap allocations per encode or decode.
//
// BM_DecodeDroneSync: the one-shot Decode, a fresh record and stream each time.
// BM_DecodeDroneSyncReused: a receiver's WireDecoder, reusing its stream and record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "net/wire/messages.h"
#include "net/wire/wire_format.h"

namespace {

// Counts heap allocations by replacing the global operator new, and uses the count to judge
// encoding and decoding. Each benchmark prepares its input, reads the counter, runs its loop and
// hands the earlier reading to ReportAllocations, which divides the difference by the iterations.
// The counter covers the whole program, so set-up work has to come before the first reading. It is
// atomic because any thread may allocate.
std::atomic<long> g_allocations{0};

}  // namespace

// The standard array form calls this one, so new[] is counted as well. A size of zero asks for one
// byte, since malloc may return null for zero while operator new must not.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both forms have to be replaced along with operator new, because the memory comes from malloc and
// must go back through free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void ReportAllocations(benchmark::State& state, long before) {
  // The lower bound of 1 avoids a division by zero when no iteration ran.
  state.counters["allocs_per_record"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// Fields not set here keep their default values.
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
  const long before = g_allocations.load();
  for (auto _ : state) {
    auto encoded = game::EncodeMessage(msg);
    benchmark::DoNotOptimize(encoded);
    // Keeps the length of the last encode, or 0 if it failed.
    length = encoded ? encoded->length : 0;
  }
  ReportAllocations(state, before);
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
  const long before = g_allocations.load();
  for (auto _ : state) {
    auto decoded = game::Decode(buffer);
    benchmark::DoNotOptimize(decoded);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_DecodeDroneSync);

void BM_DecodeDroneSyncReused(benchmark::State& state) {
  const auto encoded = game::EncodeMessage(TypicalDroneSync());
  if (!encoded) {
    state.SkipWithError(encoded.error().message().c_str());
    return;
  }
  const game::WireBuffer buffer = encoded->bytes;
  game::WireDecoder decoder;
  // Decodes once before the counter is read, so memory the decoder takes on first use and keeps
  // isn't charged to the loop. It also stops the benchmark early if the record can't be decoded.
  if (auto first = decoder.Decode(buffer); !first) {
    state.SkipWithError(first.error().message().c_str());
    return;
  }
  const long before = g_allocations.load();
  for (auto _ : state) {
    auto decoded = decoder.Decode(buffer);
    benchmark::DoNotOptimize(decoded);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_DecodeDroneSyncReused);

}  // namespace
