#pragma once
// What every fuzz target shares: the entry point's signature, a check that
// stops the run with the broken property (so that libFuzzer keeps the input),
// and the cutting of an input into several texts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

// The input as text, and that text cut at every NUL byte: n NUL bytes give
// n + 1 pieces, the empty input one empty piece.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
inline std::vector<std::string> split_at_nul(std::string_view input) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t nul = input.find('\0', start);
        pieces.emplace_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) return pieces;
        start = nul + 1;
    }
}

} // namespace fuzz
