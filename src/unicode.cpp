/*
 * Decodes, checks, encodes and upper-cases UTF-8 without a locale or outside tables. `decode_at`
 * is the single place that judges a sequence; validation, both decoders, trimming and capitalising
 * step through text by the length it returns. That length is at least one, so those loops end on
 * invalid input too. In the other direction `append_utf8` writes one code point and `encode` a
 * whole string.
 */
#include "unicode.hpp"

#include <cstdint>
#include <cstring>

namespace unicode {

// The lead byte sets how many bytes must follow and gives the top bits; each following byte adds
// six more. E2 82 AC starts with 2, becomes 0x82 and ends as U+20AC. The index is not checked, so
// callers must keep `i` below the size.
Decoded decode_at(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1, true};

    std::size_t need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, cp = lead & 0x0F;
        // The narrowed second byte keeps out overlong forms after E0 and F0, surrogates after ED
        // and values above U+10FFFF after F4.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3, cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {replacement_character, 1, false};
    }
    std::size_t len = 1;
    for (std::size_t k = 0; k < need; ++k) {
        // Text that ends in the middle of a sequence: E2 82 at the end gives one invalid result of
        // length 2.
        if (i + len >= s.size()) return {replacement_character, len, false};
        const unsigned char b = byte(i + len);
        const unsigned char min = k == 0 ? lo : 0x80;
        const unsigned char max = k == 0 ? hi : 0xBF;
        // The offending byte is not counted, so it is decoded afresh next time: C3 28 gives an
        // invalid result of length 1, then "(".
        if (b < min || b > max) return {replacement_character, len, false};
        cp = (cp << 6) | (b & 0x3F);
        ++len;
    }
    return {cp, len, true};
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Modules are mostly ASCII, so step over it 32 and then eight bytes
        // at a time; an ASCII byte is always a whole sequence, so the decoder
        // below still starts on a sequence boundary.
        while (i + 32 <= bytes.size()) {
            std::uint64_t words[4];
            // `memcpy` allows a read at any alignment, which a pointer cast would not.
            std::memcpy(words, bytes.data() + i, 32);
            // A set top bit in any byte means non-ASCII. The block is not skipped then; the
            // smaller steps below find the place.
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0) break;
            i += 32;
        }
        std::uint64_t word;
        while (i + 8 <= bytes.size() &&
               (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080u) == 0)) {
            i += 8;
        }
        // The fast steps may have used up the text, and `decode_at` needs a byte to look at.
        if (i == bytes.size()) break;
        const Decoded step = decode_at(bytes, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

// One invalid sequence discards everything decoded so far; empty input gives an empty string, not
// nothing.
std::optional<std::u32string> decode(std::string_view bytes) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is enough room.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded step = decode_at(bytes, i);
        if (!step.valid) return std::nullopt;
        out.push_back(step.code_point);
        i += step.length;
    }
    return out;
}

std::u32string decode_lossy(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded step = decode_at(bytes, i);
        out.push_back(step.code_point);
        i += step.length;
    }
    return out;
}

// Valid text is copied without the detour through code points; only invalid text is decoded with
// replacements and encoded again.
std::string lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return encode(decode_lossy(bytes));
}

// Picks the shortest form by range: U+00E9 becomes C3 A9. The value is not checked, so the caller
// must pass neither a surrogate nor anything above U+10FFFF.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Scans forward once, noting where the first visible character starts and where the latest one
// ends: " a b " gives begin 1 and end 4. The result is a view into `text` and must not outlive it.
std::string_view trim_white_space(std::string_view text) {
    // These starting values mean that nothing was found; text of white space alone leaves them so
    // and returns an empty view.
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded step = decode_at(text, i);
        if (!is_white_space(step.code_point)) {
            if (begin == text.size()) begin = i;
            end = i + step.length;
        }
        i += step.length;
    }
    if (begin >= end) return text.substr(0, 0);
    return text.substr(begin, end - begin);
}

namespace {

bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

} // namespace

// Irregular letters are settled in the switch before the range rules run. The order matters: final
// sigma U+03C2 lies inside the Greek range below and would otherwise become U+03A2 instead of
// U+03A3.
std::u32string to_upper_full(char32_t c) {
    const auto one = [](char32_t u) { return std::u32string(1, u); };
    // Upper and lower case alternate from `first_upper` on.
    const auto lower_of_pair = [&](char32_t first_upper, char32_t last) {
        // Counting from the first capital works for either parity: U+0101 is 1 past U+0100, and
        // U+013A is 1 past U+0139.
        return in(c, first_upper, last) && (c - first_upper) % 2 == 1;
    };
    if (in(c, U'a', U'z')) return one(c - 0x20);
    if (c < 0x80) return one(c);
    switch (c) {
    case 0x00B5:
        return one(0x039C);
    case 0x00DF:
        return U"SS";
    case 0x00FF:
        return one(0x0178);
    case 0x0131:
        return U"I";
    case 0x0149:
        return U"\u02BCN";
    case 0x017F:
        return U"S";
    case 0x01F0:
        return U"J\u030C";
    case 0x0390:
        return U"\u0399\u0308\u0301";
    case 0x03B0:
        return U"\u03A5\u0308\u0301";
    case 0x03C2:
        return one(0x03A3);
    case 0x03AC:
        return one(0x0386);
    case 0x03CC:
        return one(0x038C);
    case 0x03CD:
        return one(0x038E);
    case 0x03CE:
        return one(0x038F);
    case 0x04CF:
        return one(0x04C0);
    case 0x0587:
        return U"\u0535\u0552";
    case 0x1E96:
        return U"H\u0331";
    case 0x1E97:
        return U"T\u0308";
    case 0x1E98:
        return U"W\u030A";
    case 0x1E99:
        return U"Y\u030A";
    case 0x1E9A:
        return U"A\u02BE";
    case 0x1E9B:
        return one(0x1E60);
    case 0xFB00:
        return U"FF";
    case 0xFB01:
        return U"FI";
    case 0xFB02:
        return U"FL";
    case 0xFB03:
        return U"FFI";
    case 0xFB04:
        return U"FFL";
    case 0xFB05:
        return U"ST";
    case 0xFB06:
        return U"ST";
    case 0xFB13:
        return U"\u0544\u0546";
    case 0xFB14:
        return U"\u0544\u0535";
    case 0xFB15:
        return U"\u0544\u053B";
    case 0xFB16:
        return U"\u054E\u0546";
    case 0xFB17:
        return U"\u0544\u053D";
    default:
        break;
    }
    // U+00F7 is the division sign; subtracting 0x20 would turn it into the multiplication sign.
    if (in(c, 0x00E0, 0x00FE) && c != 0x00F7) return one(c - 0x20);
    // The ranges are split where the alternation breaks off or changes parity, so they cannot
    // simply be merged.
    if (lower_of_pair(0x0100, 0x012F) || lower_of_pair(0x0132, 0x0137) ||
        lower_of_pair(0x0139, 0x0148) || lower_of_pair(0x014A, 0x0177) ||
        lower_of_pair(0x0179, 0x017E) || lower_of_pair(0x0460, 0x0481) ||
        lower_of_pair(0x048A, 0x04BF) || lower_of_pair(0x04C1, 0x04CE) ||
        lower_of_pair(0x04D0, 0x052F) || lower_of_pair(0x1E00, 0x1E95) ||
        lower_of_pair(0x1EA0, 0x1EFF)) {
        return one(c - 1);
    }
    if (in(c, 0x03AD, 0x03AF)) return one(c - 0x25);
    if (in(c, 0x03B1, 0x03CB)) return one(c - 0x20);
    if (in(c, 0x0430, 0x044F)) return one(c - 0x20);
    if (in(c, 0x0450, 0x045F)) return one(c - 0x50);
    if (in(c, 0x0561, 0x0586)) return one(c - 0x30);
    if (in(c, 0x2170, 0x217F)) return one(c - 0x10);
    if (in(c, 0x24D0, 0x24E9)) return one(c - 0x1A);
    if (in(c, 0xFF41, 0xFF5A)) return one(c - 0x20);
    return one(c);
}

// `first.length` counts input bytes, while the upper-case form may be longer or shorter: "ßa"
// gives "SSa".
std::string capitalize_first(std::string_view word) {
    if (word.empty()) return {};
    const Decoded first = decode_at(word, 0);
    if (!first.valid) return std::string(word);
    std::string out = encode(to_upper_full(first.code_point));
    out.append(word.substr(first.length));
    return out;
}

} // namespace unicode
