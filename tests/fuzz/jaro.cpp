// The similarity of mistyped words: jaro against a plain reference of the
// Jaro formula over code points, its bounds, and the two choosers built on it.
// Input: two words and then candidates, separated by NUL bytes.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "cli/similarity.hpp"
#include "unicode.hpp"

namespace {

struct Counts {
    long a = 0, b = 0;   // code points of the two words
    long matches = 0;    // characters matched within the window
    long half_swaps = 0; // matched characters out of order
};

Counts reference_counts(std::string_view x, std::string_view y) {
    const std::u32string a = unicode::decode_lossy(x);
    const std::u32string b = unicode::decode_lossy(y);
    Counts c{static_cast<long>(a.size()), static_cast<long>(b.size()), 0, 0};
    if (a.empty() || b.empty()) return c;
    const long reach = std::max(0L, std::max(c.a, c.b) / 2 - 1);
    std::vector<char> b_taken(b.size(), 0);
    std::u32string a_order, b_order;
    for (long i = 0; i < c.a; ++i) {
        for (long j = std::max(0L, i - reach); j <= std::min(c.b - 1, i + reach); ++j) {
            if (!b_taken[j] && a[i] == b[j]) {
                b_taken[j] = 1;
                a_order.push_back(a[i]);
                break;
            }
        }
    }
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (b_taken[j]) b_order.push_back(b[j]);
    }
    c.matches = static_cast<long>(a_order.size());
    for (std::size_t k = 0; k < a_order.size(); ++k) c.half_swaps += a_order[k] != b_order[k];
    return c;
}

double reference_jaro(const Counts& c) {
    if (c.a == 0 && c.b == 0) return 1.0;
    if (c.matches == 0) return 0.0;
    const double m = static_cast<double>(c.matches);
    const double t = static_cast<double>(c.half_swaps) / 2;
    return (m / static_cast<double>(c.a) + m / static_cast<double>(c.b) + (m - t) / m) / 3;
}

// Strictly above 7/10, decided in integers: the formula times 30abm against 21abm.
bool reference_above(const Counts& c) {
    if (c.a == 0 && c.b == 0) return true;
    if (c.matches == 0) return false;
    using Big = __int128;
    const Big a = c.a, b = c.b, m = c.matches, h = c.half_swaps;
    return 10 * m * m * b + 10 * m * m * a + 5 * (2 * m - h) * a * b > 21 * a * b * m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const std::vector<std::string> words = fuzz::split_at_nul(input);
    const std::string& a = words[0];
    const std::string b = words.size() > 1 ? words[1] : std::string();

    const double ab = cli::similarity::jaro(a, b);
    FUZZ_CHECK(!std::isnan(ab) && ab >= 0.0 && ab <= 1.0);
    FUZZ_CHECK(std::fabs(ab - reference_jaro(reference_counts(a, b))) < 1e-12);
    FUZZ_CHECK(cli::similarity::jaro(a, a) == 1.0);

    // The choosers: every candidate strictly above 0.7 (0.7 itself is not enough), least similar
    // first with ties in candidate order; the best is the last of them.
    const std::vector<std::string> candidates(words.begin() + 1, words.end());
    std::vector<std::pair<double, std::size_t>> above;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Counts c = reference_counts(a, candidates[k]);
        if (reference_above(c)) above.emplace_back(reference_jaro(c), k);
    }
    std::stable_sort(above.begin(), above.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> expected;
    for (const auto& [s, k] : above) expected.push_back(candidates[k]);
    FUZZ_CHECK(cli::similarity::similar(a, candidates) == expected);
    const auto best = cli::similarity::best(a, candidates);
    FUZZ_CHECK(best.has_value() == !expected.empty());
    if (best) FUZZ_CHECK(*best == expected.back());
    return 0;
}
