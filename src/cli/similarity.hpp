#pragma once
// Likeness of a mistyped word to the names it may have meant.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli::similarity {

// Jaro similarity over Unicode code points (invalid UTF-8 read as U+FFFD),
// from 0 (nothing in common) to 1 (equal).
double jaro(std::string_view a, std::string_view b);

// A name is offered only when its similarity is strictly above this fraction
// (7/10), decided exactly rather than in floating point.
struct Fraction {
    unsigned numerator;
    unsigned denominator;
};
inline constexpr Fraction threshold{7, 10};

// Every candidate above the threshold, least similar first; ties keep the
// candidates' order.
std::vector<std::string> similar(std::string_view word, const std::vector<std::string>& candidates);

// The most similar candidate above the threshold (the later one on a tie).
std::optional<std::string> best(std::string_view word, const std::vector<std::string>& candidates);

} // namespace cli::similarity
