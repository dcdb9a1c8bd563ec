#include "cli/similarity.hpp"

#include <algorithm>
#include <utility>

#include "unicode.hpp"

namespace cli::similarity {

double jaro(std::string_view a_bytes, std::string_view b_bytes) {
    const std::u32string a = unicode::decode_lossy(a_bytes);
    const std::u32string b = unicode::decode_lossy(b_bytes);
    if (a.empty() && b.empty()) return 1.0;
    if (a.empty() || b.empty()) return 0.0;

    const std::size_t window = std::max(a.size(), b.size()) / 2;
    const std::size_t reach = window == 0 ? 0 : window - 1;
    std::vector<bool> a_matched(a.size(), false);
    std::vector<bool> b_matched(b.size(), false);
    std::size_t matches = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t from = i > reach ? i - reach : 0;
        const std::size_t to = std::min(b.size(), i + reach + 1);
        for (std::size_t j = from; j < to; ++j) {
            if (b_matched[j] || a[i] != b[j]) continue;
            a_matched[i] = b_matched[j] = true;
            ++matches;
            break;
        }
    }
    if (matches == 0) return 0.0;

    // Matched characters that appear in a different order, counted in halves.
    std::size_t out_of_order = 0;
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a_matched[i]) continue;
        while (!b_matched[j]) ++j;
        if (a[i] != b[j]) ++out_of_order;
        ++j;
    }
    const double m = static_cast<double>(matches);
    const double t = static_cast<double>(out_of_order) / 2.0;
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) /
           3.0;
}

namespace {

std::vector<std::pair<double, std::string>> scored(std::string_view word,
                                                   const std::vector<std::string>& candidates) {
    std::vector<std::pair<double, std::string>> out;
    for (const std::string& candidate : candidates) {
        const double score = jaro(word, candidate);
        if (score > threshold) out.emplace_back(score, candidate);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    return out;
}

} // namespace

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
