// Encode and decode of the two packets a busy room sends most: a shot echo and the fish
// snapshot a newcomer receives.
#include "platform/wire/Packet.h"
#include "platform/wire/Replies.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace platform;

// All values are constants, so the packet has the same size in every run.
wire::Message ShotEcho() {
    typed::Object p;
    p.PutInt("message_code", 1)
        .PutUtfString("user", "player_0421")
        .PutFloat("angle", 37.5f)
        .PutLong("coin", 1'250'300)
        .PutUtfString("bullettype", "bullet3")
        .PutUtfString("initposition", "-4.2_-3.1")
        .PutUtfString("bulletid", "b_98231");
    return wire::ExtensionResponse("res_user_shoot", p, 17);
}

// The fish list travels as JSON text inside one string field, so most of this packet is a single
// long string, unlike the small separate fields of the shot echo.
wire::Message Snapshot(int fishCount) {
    std::string json = R"({"fishs":[)";
    for (int i = 0; i < fishCount; ++i) {
        if (i) json += ',';
        // The remainders vary the entries without random numbers. Fish 25 gets id f10025, type
        // fish1, path p25, frame 175 and init -8_-5.
        json += R"({"id":"f)" + std::to_string(10'000 + i) + R"(","type":"fish)" + std::to_string(i % 24) +
                R"(","path":"p)" + std::to_string(i % 40) + R"(","frame":)" + std::to_string(i * 7 % 900) +
                R"(,"init":")" + std::to_string(-11 + i % 22) + "_" + std::to_string(-6 + i % 12) + R"("})";
    }
    json += "]}";
    typed::Object p;
    p.PutInt("message_code", 1).PutUtfString("fishs", json).PutUtfString("weather", "night").PutInt("map", 2);
    return wire::ExtensionResponse("res_get_all_fish", p, 17);
}

// The message is built by the caller, so the loop times encoding alone, including the allocation
// of each packet. The size is kept from the last pass for the counters.
void Encode(benchmark::State& state, const wire::Message& message) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto packet = wire::EncodePacket(message);
        bytes = packet.size();
        benchmark::DoNotOptimize(packet.data());
    }
    state.counters["packet_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Decode(benchmark::State& state, const wire::Message& message) {
    // Encoded once ahead of the loop, so only decoding is timed.
    const auto packet = wire::EncodePacket(message);
    for (auto _ : state) {
        auto decoded = wire::DecodePacket(packet);
        benchmark::DoNotOptimize(&decoded);
    }
    state.counters["packet_bytes"] = static_cast<double>(packet.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}

// The message is an argument and therefore complete before Encode starts its loop; the same holds
// for the three benchmarks below.
void BM_EncodeShotEcho(benchmark::State& s) { Encode(s, ShotEcho()); }
void BM_DecodeShotEcho(benchmark::State& s) { Decode(s, ShotEcho()); }
void BM_EncodeSnapshot150(benchmark::State& s) { Encode(s, Snapshot(150)); }
void BM_DecodeSnapshot150(benchmark::State& s) { Decode(s, Snapshot(150)); }

}  // namespace

BENCHMARK(BM_EncodeShotEcho);
BENCHMARK(BM_DecodeShotEcho);
BENCHMARK(BM_EncodeSnapshot150);
BENCHMARK(BM_DecodeSnapshot150);
