// Random command lines against the built binary, inside a temporary project:
// every run must end by itself with 0, 1 or 2 (never a signal or a hang),
// say why on standard error when it fails, and write nothing outside the
// project. The lines come from a fixed seed, so a failure can be replayed;
// the run is split into shards that ctest runs side by side.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "harness.hpp"

namespace {

constexpr int shard_count = 6;
constexpr int lines_per_shard = 500;
// A sanitized binary starts about twenty times slower; a shard stops early
// rather than hold up the suite, after at least `min_lines`.
constexpr double shard_seconds = 20;
constexpr int min_lines = 100;

const std::vector<std::string> words = {
    // subcommands, items and their aliases, misspelt ones
    "scaffold", "s", "generate", "g", "help", "model", "view", "form", "template", "m", "v", "f",
    "t", "scafold", "sc", "Model", "M", "modle", "templte", "gen",
    // options
    "--force", "--force", "-h", "--help", "-V", "--version", "--", "-x", "--frce", "--force=1",
    "-hV", "-", "---", "--help=no", "-Vh",
    // app labels and model names, good and bad
    "blog", "my_shop", "shop.items", "Blog", "_x", "9lives", "a..b", "../outside", "/tmp/abs",
    "Post", "OrderItem", "post", "HTMLPage", "Order_Item", "P", "",
    // field specifications
    "title:CharField", "content:TextField", "price:DecimalField", "is_active:BooleanField",
    "created:DateTimeField", "a:b:c", ":", "title:", ":CharField", "Title:CharField",
    "-x:CharField", "first__name:X", " title : CharField ", "n\nm:T",
    // non-ASCII
    "caf\u00e9", "\u041f\u043e\u0441\u0442", "\u65e5\u672c", "\u00a0", "\U0001F600:CharField",
    "na\u00efve:CharField", "\u2014", "\xff", "\xc3\x28", "\xed\xa0\x80"};

std::string random_bytes(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 12), byte(1, 255);
    std::string out(static_cast<std::size_t>(length(rng)), 'x');
    for (char& c : out) c = static_cast<char>(byte(rng));
    return out;
}

// A real word with one character dropped, doubled or changed.
std::string mutated(std::mt19937& rng, std::string word) {
    if (word.empty()) return "x";
    std::uniform_int_distribution<std::size_t> at(0, word.size() - 1);
    const std::size_t i = at(rng);
    switch (rng() % 3) {
    case 0:
        word.erase(i, 1);
        break;
    case 1:
        word.insert(i, 1, word[i]);
        break;
    default:
        word[i] = static_cast<char>('a' + rng() % 26);
        break;
    }
    return word;
}

const std::vector<std::string> apps = {"blog",   "my_shop", "shop.items", "Blog", "_x",
                                       "9lives", "a..b",    "../outside", "",     "caf\u00e9"};
const std::vector<std::string> models = {"Post", "OrderItem", "HTMLPage", "Order_Item",   "P",
                                         "post", "",          "Po st",    "\u00c9t\u00e9"};
const std::vector<std::string> fields = {"title:CharField",
                                         "content:TextField",
                                         "price:DecimalField",
                                         "is_active:BooleanField",
                                         "created:DateTimeField",
                                         "a:b:c",
                                         ":",
                                         "title:",
                                         "Title:CharField",
                                         "first__name:X",
                                         " title : CharField ",
                                         "n\nm:T",
                                         "\U0001F600:CharField",
                                         "na\u00efve:CharField",
                                         "x:\u2014"};

// One slot of a well-formed line: usually a word of its kind, sometimes not.
std::string slot(std::mt19937& rng, const std::vector<std::string>& kind) {
    const unsigned roll = rng() % 20;
    if (roll == 0) return random_bytes(rng);
    if (roll == 1) return mutated(rng, kind[rng() % kind.size()]);
    if (roll == 2) return words[rng() % words.size()];
    return kind[rng() % kind.size()];
}

// Half the lines follow the grammar closely enough to reach the generators;
// the rest are words, mutations and bytes in any order.
std::vector<std::string> random_line(std::mt19937& rng) {
    std::vector<std::string> args;
    if (rng() % 2) {
        static const std::vector<std::string> commands = {"scaffold", "s", "generate", "g"};
        static const std::vector<std::string> items = {"model", "view", "form", "template",
                                                       "m",     "v",    "f",    "t"};
        const std::string command = slot(rng, commands);
        args.push_back(command);
        if (command == "generate" || command == "g") args.push_back(slot(rng, items));
        args.push_back(slot(rng, apps));
        args.push_back(slot(rng, models));
        const int count = static_cast<int>(rng() % 4);
        if (count > 0 && rng() % 8 == 0) args.push_back("--");
        for (int k = 0; k < count; ++k) args.push_back(slot(rng, fields));
        if (rng() % 4 == 0) {
            args.insert(args.begin() + static_cast<long>(rng() % (args.size() + 1)), "--force");
        }
        return args;
    }
    const int count = static_cast<int>(rng() % 8);
    for (int k = 0; k < count; ++k) {
        const unsigned roll = rng() % 10;
        if (roll < 6) {
            args.push_back(words[rng() % words.size()]);
        } else if (roll < 8) {
            args.push_back(mutated(rng, words[rng() % words.size()]));
        } else {
            args.push_back(random_bytes(rng));
        }
    }
    return args;
}

std::string shown(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        out += " '";
        for (unsigned char c : a) {
            if (c >= 0x20 && c < 0x7f && c != '\'') {
                out.push_back(static_cast<char>(c));
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            }
        }
        out += "'";
    }
    return out;
}

// Everything below `root` except the project folder.
std::map<std::string, std::string> outside(const std::string& root) {
    std::map<std::string, std::string> out;
    for (auto& [path, content] : harness::snapshot(root)) {
        if (path != "project" && !path.starts_with("project/")) out[path] = content;
    }
    return out;
}

class ArgumentFuzz : public testing::TestWithParam<int> {};

TEST_P(ArgumentFuzz, EveryLineEndsWithAStatusAndStaysInTheProject) {
    const int shard = GetParam();
    harness::TempDir root;
    harness::write_file(root / "project/manage.py", "#!/usr/bin/env python\n");
    harness::make_dirs(root / "project/deeper/still");
    // Siblings that a stray write would land in: a folder and a would-be app.
    harness::write_file(root / "sentinel/keep.txt", "unchanged\n");
    harness::write_file(root / "blog/models.py", "# not part of the project\n");
    const auto before = outside(root.path());

    const std::vector<std::vector<std::pair<std::string, std::string>>> environments = {
        {}, {{"CLICOLOR_FORCE", "1"}}, {{"NO_COLOR", "1"}, {"TERM", "xterm"}}};
    std::mt19937 rng(20240611u + static_cast<unsigned>(shard));
    const auto started = std::chrono::steady_clock::now();
    int ran = 0;
    int by_status[3] = {0, 0, 0};
    for (; ran < lines_per_shard; ++ran) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
        if (ran >= min_lines && spent.count() > shard_seconds) break;
        const std::vector<std::string> args = random_line(rng);
        harness::Options options;
        options.cwd = root / (rng() % 2 ? "project" : "project/deeper/still");
        options.env = environments[rng() % environments.size()];
        options.timeout_seconds = 10;
        const harness::Run r = harness::run(args, options);
        const std::string line = "line " + std::to_string(ran) + ":" + shown(args);
        ASSERT_FALSE(r.timed_out) << line;
        ASSERT_EQ(r.signal, 0) << line << "\n" << r.err;
        ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 2)
            << line << "\nstatus " << r.status << "\n"
            << r.err;
        ++by_status[r.status];
        if (r.status == 0) {
            EXPECT_FALSE(r.out.empty()) << line;
        } else {
            ASSERT_FALSE(r.err.empty()) << line;
        }
    }
    EXPECT_EQ(outside(root.path()), before);
    std::printf("shard %d: %d command lines: %d ended 0, %d ended 1, %d ended 2\n", shard, ran,
                by_status[0], by_status[1], by_status[2]);
}

INSTANTIATE_TEST_SUITE_P(Shards, ArgumentFuzz, testing::Range(0, shard_count));

} // namespace
