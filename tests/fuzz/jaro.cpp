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

double reference_jaro(std::string_view x, std::string_view y) {
    const std::u32string a = unicode::decode_lossy(x);
    const std::u32string b = unicode::decode_lossy(y);
    if (a.empty() || b.empty()) return a.empty() && b.empty() ? 1.0 : 0.0;
    const long longest = static_cast<long>(std::max(a.size(), b.size()));
    const long reach = std::max(0L, longest / 2 - 1);
    std::vector<long> b_taken(b.size(), 0);
    std::u32string a_order, b_order;
    for (long i = 0; i < static_cast<long>(a.size()); ++i) {
        for (long j = std::max(0L, i - reach);
             j <= std::min(static_cast<long>(b.size()) - 1, i + reach); ++j) {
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
    const double m = static_cast<double>(a_order.size());
    if (m == 0) return 0.0;
    double half_transpositions = 0;
    for (std::size_t k = 0; k < a_order.size(); ++k)
        half_transpositions += a_order[k] != b_order[k];
    const double t = half_transpositions / 2;
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) /
           3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        const std::size_t nul = input.find('\0', start);
        words.emplace_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    const std::string& a = words[0];
    const std::string b = words.size() > 1 ? words[1] : std::string();

    const double ab = cli::similarity::jaro(a, b);
    FUZZ_CHECK(!std::isnan(ab) && ab >= 0.0 && ab <= 1.0);
    FUZZ_CHECK(std::fabs(ab - reference_jaro(a, b)) < 1e-12);
    FUZZ_CHECK(cli::similarity::jaro(a, a) == 1.0);

    // The choosers: every candidate strictly above the threshold, least similar
    // first with ties in candidate order; the best is the last of them.
    const std::vector<std::string> candidates(words.begin() + 1, words.end());
    std::vector<std::pair<double, std::size_t>> above;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const double s = reference_jaro(a, candidates[k]);
        if (s > cli::similarity::threshold) above.emplace_back(s, k);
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
