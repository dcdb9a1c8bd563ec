#include "cli/similarity.hpp"

#include <algorithm>
#include <utility>

#include "unicode.hpp"

namespace cli::similarity {
namespace {

// The counts the Jaro formula is made of.
struct Counts {
    std::size_t a = 0;       // code points of the first word
    std::size_t b = 0;       // code points of the second word
    std::size_t matches = 0; // characters matched within the window
    std::size_t halves = 0;  // matched characters out of order (twice the transpositions)
};

Counts count(std::string_view a_bytes, std::string_view b_bytes) {
    const std::u32string a = unicode::decode_lossy(a_bytes);
    const std::u32string b = unicode::decode_lossy(b_bytes);
    Counts counts{a.size(), b.size(), 0, 0};
    if (a.empty() || b.empty()) return counts;

    const std::size_t window = std::max(a.size(), b.size()) / 2;
    const std::size_t reach = window == 0 ? 0 : window - 1;
    std::vector<bool> a_matched(a.size(), false);
    std::vector<bool> b_matched(b.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t from = i > reach ? i - reach : 0;
        const std::size_t to = std::min(b.size(), i + reach + 1);
        for (std::size_t j = from; j < to; ++j) {
            if (b_matched[j] || a[i] != b[j]) continue;
            a_matched[i] = b_matched[j] = true;
            ++counts.matches;
            break;
        }
    }
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a_matched[i]) continue;
        while (!b_matched[j]) ++j;
        if (a[i] != b[j]) ++counts.halves;
        ++j;
    }
    return counts;
}

double value(const Counts& c) {
    if (c.a == 0 && c.b == 0) return 1.0;
    if (c.matches == 0) return 0.0;
    const double m = static_cast<double>(c.matches);
    const double t = static_cast<double>(c.halves) / 2.0;
    return (m / static_cast<double>(c.a) + m / static_cast<double>(c.b) + (m - t) / m) / 3.0;
}

// Exactly, in integers: a similarity equal to the threshold must not pass,
// which floating point cannot promise (0.7 as 1/10 + 1 + 1 over 3 comes out
// just above).
bool above_threshold(const Counts& c) {
    if (c.a == 0 && c.b == 0) return true;
    if (c.matches == 0) return false;
    using Wide = unsigned __int128;
    const Wide a = c.a, b = c.b, m = c.matches, halves = c.halves;
    // 6abm * jaro = 2m²b + 2m²a + (2m - halves)ab, and jaro > numerator / denominator.
    const Wide scaled = 2 * m * m * b + 2 * m * m * a + (2 * m - halves) * a * b;
    return threshold.denominator * scaled > 6 * Wide{threshold.numerator} * a * b * m;
}

std::vector<std::pair<double, std::string>> scored(std::string_view word,
                                                   const std::vector<std::string>& candidates) {
    std::vector<std::pair<double, std::string>> out;
    for (const std::string& candidate : candidates) {
        const Counts counts = count(word, candidate);
        if (above_threshold(counts)) out.emplace_back(value(counts), candidate);
    }
    // By score, candidates of equal score in their given order. A handful of
    // words: insertion keeps it stable without a sort's temporary buffer.
    for (std::size_t i = 1; i < out.size(); ++i) {
        for (std::size_t j = i; j > 0 && out[j].first < out[j - 1].first; --j) {
            std::swap(out[j], out[j - 1]);
        }
    }
    return out;
}

} // namespace

double jaro(std::string_view a, std::string_view b) {
    return value(count(a, b));
}

std::vector<std::string> similar(std::string_view word,
                                 const std::vector<std::string>& candidates) {
    std::vector<std::string> names;
    for (auto& [score, name] : scored(word, candidates)) names.push_back(std::move(name));
    return names;
}

std::optional<std::string> best(std::string_view word, const std::vector<std::string>& candidates) {
    auto list = scored(word, candidates);
    if (list.empty()) return std::nullopt;
    return std::move(list.back().second);
}

} // namespace cli::similarity
