#pragma once
// UTF-8 and the few Unicode properties the tool needs: decoding with U+FFFD
// replacement, the White_Space property and trimming by it.

#include <optional>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr char32_t replacement_character = U'\uFFFD';

bool is_valid_utf8(std::string_view bytes);

// The code points of valid UTF-8, or nothing when the bytes are not valid.
std::optional<std::u32string> decode(std::string_view bytes);

// Every maximal invalid subpart becomes one U+FFFD; valid sequences pass through.
std::u32string decode_lossy(std::string_view bytes);
std::string lossy(std::string_view bytes);

void append_utf8(std::string& out, char32_t c);
std::string encode(std::u32string_view text);

bool is_white_space(char32_t c);

// Removes White_Space characters at both ends of valid UTF-8 text.
std::string_view trim_white_space(std::string_view text);

} // namespace unicode
