// The likeness of mistyped words: Jaro over code points, and the two choosers
// that offer names above the threshold.
#include <gtest/gtest.h>

#include "cli/similarity.hpp"

namespace {

using cli::similarity::best;
using cli::similarity::jaro;
using cli::similarity::similar;

TEST(CliSimilarity, JaroTable) {
    struct Case {
        std::string a, b;
        double expected;
    };
    const std::vector<Case> cases = {
        {"scafold", "s", 15.0 / 21.0},        // 0.714
        {"scafold", "scaffold", 23.0 / 24.0}, // 0.958
        {"sc", "scaffold", 0.75},
        {"sc", "s", 5.0 / 6.0}, // 0.833
        {"martha", "marhta", 17.0 / 18.0},
        {"dixon", "dicksonx", 23.0 / 30.0},
        {"crate", "trace", 11.0 / 15.0},
        {"modle", "model", 14.0 / 15.0},
        {"abc", "abc", 1.0},
        {"abc", "xyz", 0.0},
        {"", "", 1.0},
        {"", "a", 0.0},
        {"a", "", 0.0},
        // Code points, not bytes: "ü" is one character, so four of five match.
        {"br\u00fcnd", "brund", 13.0 / 15.0},
        {"stra\u00dfe", "strasse", (5.0 / 6.0 + 5.0 / 7.0 + 1.0) / 3.0},
        {"\u65e5\u672c\u8a9e", "\u65e5\u672c", 8.0 / 9.0},
        {"\u00e9", "e", 0.0},
        // Invalid bytes read as U+FFFD.
        {"\xff", "\xef\xbf\xbd", 1.0},
        {"sc\xff", "s", 7.0 / 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_NEAR(jaro(c.a, c.b), c.expected, 1e-12);
        EXPECT_NEAR(jaro(c.b, c.a), c.expected, 1e-12);
    }
}

TEST(CliSimilarity, SimilarListsAscending) {
    const std::vector<std::string> subcommands = {"scaffold", "s", "generate", "g", "help"};
    EXPECT_EQ(similar("scafold", subcommands), (std::vector<std::string>{"s", "scaffold"}));
    EXPECT_EQ(similar("sc", subcommands), (std::vector<std::string>{"scaffold", "s"}));
    EXPECT_EQ(similar("generat", subcommands), (std::vector<std::string>{"g", "generate"}));
    EXPECT_EQ(similar("x", subcommands), std::vector<std::string>{});
    EXPECT_EQ(similar("", subcommands), std::vector<std::string>{});
    // Equal scores keep the candidates' order.
    EXPECT_EQ(similar("abcd", {"abcx", "abcd", "abcy"}),
              (std::vector<std::string>{"abcx", "abcy", "abcd"}));
}

TEST(CliSimilarity, ThresholdIsStrict) {
    // One match in ten and one characters: exactly (1/10 + 1 + 1) / 3 = 0.7.
    EXPECT_NEAR(jaro("sxxxxxxxxx", "s"), 0.7, 1e-12);
    EXPECT_EQ(similar("sxxxxxxxxx", {"s"}), std::vector<std::string>{});
    EXPECT_EQ(best("sxxxxxxxxx", {"s"}), std::nullopt);
    // Just above: one in nine.
    EXPECT_EQ(similar("sxxxxxxxx", {"s"}), std::vector<std::string>{"s"});
}

TEST(CliSimilarity, BestIsTheMostSimilar) {
    const std::vector<std::string> items = {"model", "view", "form", "template"};
    EXPECT_EQ(best("modle", items), "model");
    EXPECT_EQ(best("Model", items), "model");
    EXPECT_EQ(best("templates", items), "template");
    EXPECT_EQ(best("vi\xffw", items), "view");
    EXPECT_EQ(best("M", items), std::nullopt);
    EXPECT_EQ(best("frce", {"force", "help", "version"}), "force");
    EXPECT_EQ(best("abcd", {"abcx", "abcd", "abcy"}), "abcd");
    EXPECT_EQ(best("abcd", {"abcx", "abcy"}), "abcy"); // a tie goes to the later one
}

} // namespace
