/*
 * Checks the UTF-8 helpers on raw bytes: lossy replacement, strict validation and decoding, and
 * trimming of white space. Inputs are spelled as escapes so that the exact bytes are fixed.
 */
#include <gtest/gtest.h>

#include "unicode.hpp"

namespace {

TEST(Unicode, LossyReplacesEachMaximalInvalidSubpart) {
    struct Case {
        std::string bytes, expected;
    };
    // The number of replacements depends on how far a sequence was valid: e2 82 is a good start
    // and gives one, but after ed the byte a0 is not allowed, so the three bytes give three.
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9", "caf\u00e9"},
        {"\xff", "\uFFFD"},
        {"a\xe2\x82z", "a\uFFFDz"},             // truncated three-byte sequence: one replacement
        {"\xe2\x82", "\uFFFD"},                 // truncated at the end
        {"\xc0\xaf", "\uFFFD\uFFFD"},           // overlong lead is invalid on its own
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xf0\x9f\x98\x80", "\U0001F600"},
        {"\xf0\x9f\x98", "\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(unicode::lossy(c.bytes), c.expected);
}

TEST(Unicode, ValidityAndDecode) {
    EXPECT_TRUE(unicode::is_valid_utf8(""));
    EXPECT_TRUE(unicode::is_valid_utf8("\u00e9\u3000\U0001F600"));
    EXPECT_FALSE(unicode::is_valid_utf8("\x80"));
    // One bad byte makes the whole decode fail, with no partial result.
    EXPECT_FALSE(unicode::decode("a\xff").has_value());
    EXPECT_EQ(*unicode::decode("a\u00e9"), std::u32string(U"a\u00e9"));
}

TEST(Unicode, TrimRemovesEveryWhiteSpaceCharacterAtBothEndsOnly) {
    const std::string all_white =
        "\t\n\v\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008"
        "\u2009\u200a\u2028\u2029\u202f\u205f\u3000";
    // The space between a and b must survive.
    EXPECT_EQ(unicode::trim_white_space(all_white + "a b" + all_white), "a b");
    EXPECT_EQ(unicode::trim_white_space(all_white), "");
    EXPECT_EQ(unicode::trim_white_space("\u200bx\u200b"), "\u200bx\u200b"); // not White_Space
}

} // namespace
