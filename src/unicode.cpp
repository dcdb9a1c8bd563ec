#include "unicode.hpp"

#include <cstdint>
#include <cstring>

namespace unicode {
namespace {

struct Step {
    char32_t code_point;
    std::size_t length; // bytes consumed
    bool valid;
};

// Reads one sequence at `i`. An invalid sequence consumes its maximal valid
// prefix (at least one byte), which is what one replacement character stands for.
Step next(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1, true};

    std::size_t need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, cp = lead & 0x0F;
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
        if (i + len >= s.size()) return {replacement_character, len, false};
        const unsigned char b = byte(i + len);
        const unsigned char min = k == 0 ? lo : 0x80;
        const unsigned char max = k == 0 ? hi : 0xBF;
        if (b < min || b > max) return {replacement_character, len, false};
        cp = (cp << 6) | (b & 0x3F);
        ++len;
    }
    return {cp, len, true};
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Modules are mostly ASCII, so step over it 32 and then eight bytes
        // at a time; an ASCII byte is always a whole sequence, so the decoder
        // below still starts on a sequence boundary.
        while (i + 32 <= bytes.size()) {
            std::uint64_t words[4];
            std::memcpy(words, bytes.data() + i, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0) break;
            i += 32;
        }
        std::uint64_t word;
        while (i + 8 <= bytes.size() &&
               (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080u) == 0)) {
            i += 8;
        }
        if (i == bytes.size()) break;
        const Step step = next(bytes, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

std::optional<std::u32string> decode(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Step step = next(bytes, i);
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
        const Step step = next(bytes, i);
        out.push_back(step.code_point);
        i += step.length;
    }
    return out;
}

std::string lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return encode(decode_lossy(bytes));
}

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

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Step step = next(text, i);
        if (!is_white_space(step.code_point)) {
            if (begin == text.size()) begin = i;
            end = i + step.length;
        }
        i += step.length;
    }
    if (begin >= end) return text.substr(0, 0);
    return text.substr(begin, end - begin);
}

} // namespace unicode
