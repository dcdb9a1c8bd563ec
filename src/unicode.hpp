#pragma once
// UTF-8 and the few Unicode properties the tool needs: decoding with U+FFFD
// replacement, the White_Space property and trimming by it.

#include <optional>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr char32_t replacement_character = U'\uFFFD';

bool is_valid_utf8(std::string_view bytes);

struct Decoded {
    char32_t code_point; // U+FFFD when not valid
    std::size_t length;  // bytes taken, at least one
    bool valid;
};
// The sequence that starts at byte `i` (< bytes.size()). An invalid one takes
// its maximal valid prefix, the part that one replacement character stands for.
Decoded decode_at(std::string_view bytes, std::size_t i);

// The code points of valid UTF-8, or nothing when the bytes are not valid.
std::optional<std::u32string> decode(std::string_view bytes);

// Every maximal invalid subpart becomes one U+FFFD; valid sequences pass through.
std::u32string decode_lossy(std::string_view bytes);
std::string lossy(std::string_view bytes);

void append_utf8(std::string& out, char32_t c);
std::string encode(std::u32string_view text);

bool is_white_space(char32_t c);

// The full upper-case mapping (one to three characters: ß gives SS) for
// Latin, Greek, Cyrillic and Armenian letters and the Latin ligatures; every
// other character maps to itself.
std::u32string to_upper_full(char32_t c);

// The word with its first character upper-cased by the full mapping, the rest
// unchanged; a word starting with an invalid byte is returned as it is.
std::string capitalize_first(std::string_view word);

// Removes White_Space characters at both ends of valid UTF-8 text.
std::string_view trim_white_space(std::string_view text);

} // namespace unicode
