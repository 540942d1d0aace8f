// What fairness adds to a room's strikes: the seeded draw of one strike, and one shooter's
// verdict push of a tick (four strikes) built and encoded for the wire.
#include "server/game/FairPeriod.h"

#include "platform/wire/Packet.h"
#include "platform/wire/Replies.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace finshot;
using namespace finshot::server::game;

// The yardstick for the seeded draw: two uniform numbers from a generator seeded once, outside the
// timed loop.
static void BM_PlainStrikeDraw(benchmark::State& state) {
    std::mt19937_64 rng(1);
    for (auto _ : state) {
        // Dropping 11 of the 64 bits leaves 53, which a double holds exactly; scaled by 2^-53 the
        // result lies in [0, 1), at most 1 - 2^-53.
        const double u1 = static_cast<double>(rng() >> 11) * 0x1.0p-53, u2 = static_cast<double>(rng() >> 11) * 0x1.0p-53;
        benchmark::DoNotOptimize(u1 + u2);
    }
}
BENCHMARK(BM_PlainStrikeDraw);

static void BM_SeededStrikeDraw(benchmark::State& state) {
    const model::OddsSettings odds;
    FairPeriod period("gold_100_1", odds);
    period.Begin(0, 1767225600000);
    std::uint64_t tick = 0;
    // The tick rises before each draw, starting at 1, so no two passes ask for the same strike.
    for (auto _ : state) benchmark::DoNotOptimize(period.Draw(++tick, "b1234", "f567"));
}
BENCHMARK(BM_SeededStrikeDraw);

static void BM_StrikePushOfATick(benchmark::State& state) {
    const model::OddsSettings odds;
    const model::StrikeInput in{model::FishClass::Ordinary, 5, 100, 0, true};
    const model::StrikeOutcome out{};
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Made anew in each pass, so the time covers collecting the four strikes as well as
        // encoding them.
        StrikeReport report;
        for (int i = 0; i < 4; ++i) report.Add("b1234", "f567", "cavangnho", in, out);
        const auto packet = platform::wire::EncodePacket(
            platform::wire::ExtensionResponse("fair_strikes", report.Push("gold_100_1", 1767225600000, 12345), 7));
        bytes = packet.size();
        benchmark::DoNotOptimize(packet.data());
    }
    // The size of the last packet, not a sum over passes.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StrikePushOfATick);
