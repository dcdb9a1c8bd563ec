// UTF-8 decoding: the lossy decoder against a reference that finds each
// maximal invalid subpart by the range of code points a prefix can still
// reach, plus the round trips and the trimming built on it.

#include <string>
#include <string_view>

#include "check.hpp"
#include "unicode.hpp"

namespace {

struct Reference {
    std::u32string text;
    bool valid = true;
};

// Whether the first `have` bytes of a sequence of `len` bytes can still end
// in a well-formed sequence: the code points they can reach must meet the
// range of that length outside the surrogates.
bool reachable(const unsigned char* p, std::size_t have, std::size_t len) {
    static const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    static const char32_t highest[] = {0, 0, 0x7FF, 0xFFFF, 0x10FFFF};
    const unsigned lead_bits = len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07;
    char32_t lo = p[0] & lead_bits, hi = lo;
    for (std::size_t k = 1; k < len; ++k) {
        const char32_t bits = k < have ? (p[k] & 0x3F) : 0;
        lo = (lo << 6) | bits;
        hi = (hi << 6) | (k < have ? bits : 0x3F);
    }
    const char32_t a = lo > lowest[len] ? lo : lowest[len];
    const char32_t b = hi < highest[len] ? hi : highest[len];
    if (a > b) return false;
    // [a, b] is not wholly inside the surrogates.
    return a < 0xD800 || b > 0xDFFF;
}

Reference reference_decode(std::string_view s) {
    Reference out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.text.push_back(b);
            ++i;
            continue;
        }
        const std::size_t len = (b & 0xE0) == 0xC0   ? 2
                                : (b & 0xF0) == 0xE0 ? 3
                                : (b & 0xF8) == 0xF0 ? 4
                                                     : 0;
        if (len == 0 || !reachable(p + i, 1, len)) {
            out.text.push_back(U'\uFFFD');
            out.valid = false;
            ++i;
            continue;
        }
        std::size_t k = 1;
        while (k < len && i + k < n && (p[i + k] & 0xC0) == 0x80 && reachable(p + i, k + 1, len)) {
            ++k;
        }
        if (k == len) {
            char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            for (std::size_t j = 1; j < len; ++j) cp = (cp << 6) | (p[i + j] & 0x3F);
            out.text.push_back(cp);
        } else {
            out.text.push_back(U'\uFFFD');
            out.valid = false;
        }
        i += k;
    }
    return out;
}

bool listed_white_space(char32_t c) {
    static const char32_t singles[] = {0x20,   0x85,   0xA0,   0x1680, 0x2028,
                                       0x2029, 0x202F, 0x205F, 0x3000};
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A)) return true;
    for (char32_t s : singles) {
        if (c == s) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const Reference ref = reference_decode(input);

    const std::u32string lossy_points = unicode::decode_lossy(input);
    FUZZ_CHECK(lossy_points == ref.text);
    const std::string lossy = unicode::lossy(input);
    FUZZ_CHECK(lossy == unicode::encode(ref.text));
    FUZZ_CHECK(unicode::is_valid_utf8(lossy));
    FUZZ_CHECK(unicode::lossy(lossy) == lossy);

    FUZZ_CHECK(unicode::is_valid_utf8(input) == ref.valid);
    const auto strict = unicode::decode(input);
    FUZZ_CHECK(strict.has_value() == ref.valid);
    if (ref.valid) {
        FUZZ_CHECK(*strict == ref.text);
        FUZZ_CHECK(lossy == input);
        FUZZ_CHECK(unicode::encode(*strict) == input);
    } else {
        FUZZ_CHECK(lossy.find("\xEF\xBF\xBD") != std::string::npos);
    }

    for (char32_t c : ref.text) FUZZ_CHECK(unicode::is_white_space(c) == listed_white_space(c));

    // Trimming valid text removes white space at both ends and nothing else.
    const std::string_view trimmed = unicode::trim_white_space(lossy);
    FUZZ_CHECK(trimmed.empty() || (trimmed.data() >= lossy.data() &&
                                   trimmed.data() + trimmed.size() <= lossy.data() + lossy.size()));
    std::size_t first = 0, last = ref.text.size();
    while (first < last && listed_white_space(ref.text[first])) ++first;
    while (last > first && listed_white_space(ref.text[last - 1])) --last;
    FUZZ_CHECK(std::string(trimmed) == unicode::encode(ref.text.substr(first, last - first)));
    return 0;
}
