#pragma once
// The one entry point every fuzz target defines. Built with libFuzzer it is driven by the
// fuzzer; in the normal build Replay.cpp runs it over the seed corpus as a test.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace finshot::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts, so that the fuzzer keeps the input, when a property that must hold does not.
void Check(bool holds, const char* what);

// Quiets the project log once: a fuzzer calls the target millions of times.
void QuietLog();

}  // namespace finshot::fuzz
