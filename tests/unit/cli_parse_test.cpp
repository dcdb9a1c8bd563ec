// The parser seen through its interface: argument vectors in, a command line
// or an exit out; the colour rules; the program name; the styled text.
#include <gtest/gtest.h>

#include "cli/colour.hpp"
#include "cli/parser.hpp"

namespace {

using cli::Cli;
using cli::Generate;
using cli::GenerateItem;
using cli::Scaffold;

// Puts a program path in front of the words, where argv[0] would be, so the tables list just what
// follows it. The vector comes by value because the insertion changes it.
cli::ParseResult parse_words(std::vector<std::string> words) {
    words.insert(words.begin(), "/usr/bin/brund");
    return cli::parse(words);
}

// Returns the command line for words that should be accepted. An exit is recorded as a non-fatal
// failure with its plain text, and a default Cli goes back so that the caller's loop can carry on
// with the next row.
Cli parsed(const std::vector<std::string>& words) {
    const cli::ParseResult result = parse_words(words);
    if (const auto* exit = std::get_if<cli::Exit>(&result)) {
        ADD_FAILURE() << testing::PrintToString(words) << " gave:\n" << exit->text.plain();
        return {};
    }
    return std::get<Cli>(result);
}

// The counterpart of parsed: returns the exit, or records a failure and returns a default Exit
// when the words were accepted.
cli::Exit exited(const std::vector<std::string>& words) {
    const cli::ParseResult result = parse_words(words);
    if (const auto* exit = std::get_if<cli::Exit>(&result)) return *exit;
    ADD_FAILURE() << testing::PrintToString(words) << " was accepted";
    return {};
}

// Each row pairs the words with the whole expected Cli: the force flag, then the subcommand with
// its values. --force sets the same flag before the subcommand, among its values or after them,
// and does not end up in the fields. Once on each side of the subcommand is accepted too, whereas
// twice before it is an error, as StyledErrorText shows.
TEST(CliParse, Conversion) {
    struct Case {
        std::vector<std::string> words;
        Cli expected;
    };
    const std::vector<Case> cases = {
        {{"scaffold", "blog", "Post"}, {false, Scaffold{"blog", "Post", {}}}},
        {{"s", "blog", "Post"}, {false, Scaffold{"blog", "Post", {}}}},
        {{"scaffold", "blog", "Post", "a:CharField", "b:TextField", "c:IntegerField"},
         {false, Scaffold{"blog", "Post", {"a:CharField", "b:TextField", "c:IntegerField"}}}},
        {{"--force", "scaffold", "blog", "Post"}, {true, Scaffold{"blog", "Post", {}}}},
        {{"scaffold", "blog", "Post", "--force"}, {true, Scaffold{"blog", "Post", {}}}},
        {{"--force", "scaffold", "blog", "Post", "--force"}, {true, Scaffold{"blog", "Post", {}}}},
        {{"scaffold", "--force", "blog", "Post"}, {true, Scaffold{"blog", "Post", {}}}},
        {{"scaffold", "blog", "Post", "a:CharField", "--force", "b:TextField"},
         {true, Scaffold{"blog", "Post", {"a:CharField", "b:TextField"}}}},
        // After "--" everything is a value, "--force" and a second "--" included.
        {{"scaffold", "blog", "Post", "--", "-x:CharField"},
         {false, Scaffold{"blog", "Post", {"-x:CharField"}}}},
        {{"scaffold", "blog", "Post", "--", "--force", "--", "-h"},
         {false, Scaffold{"blog", "Post", {"--force", "--", "-h"}}}},
        {{"scaffold", "--", "-blog", "-Post"}, {false, Scaffold{"-blog", "-Post", {}}}},
        {{"scaffold", "blog", "Post", "-"}, {false, Scaffold{"blog", "Post", {"-"}}}},
        // Empty texts and any UTF-8 pass unchanged; checking them is the context's job.
        {{"scaffold", "", ""}, {false, Scaffold{"", "", {}}}},
        {{"scaffold", "blog", "Post", ""}, {false, Scaffold{"blog", "Post", {""}}}},
        {{"scaffold", "bl\u00f6g", "P\u00f6st", "t\u00eftle:CharField"},
         {false, Scaffold{"bl\u00f6g", "P\u00f6st", {"t\u00eftle:CharField"}}}},
        // Words the parser knows are plain values below the subcommand.
        {{"scaffold", "help", "scaffold", "generate"},
         {false, Scaffold{"help", "scaffold", {"generate"}}}},
        {{"generate", "model", "blog", "Post"},
         {false, Generate{GenerateItem::Model, "blog", "Post", {}}}},
        {{"g", "m", "blog", "Post"}, {false, Generate{GenerateItem::Model, "blog", "Post", {}}}},
        {{"generate", "view", "blog", "Post"},
         {false, Generate{GenerateItem::View, "blog", "Post", {}}}},
        {{"g", "v", "blog", "Post"}, {false, Generate{GenerateItem::View, "blog", "Post", {}}}},
        {{"generate", "form", "blog", "Post"},
         {false, Generate{GenerateItem::Form, "blog", "Post", {}}}},
        {{"g", "f", "blog", "Post"}, {false, Generate{GenerateItem::Form, "blog", "Post", {}}}},
        {{"generate", "template", "blog", "Post", "a:CharField"},
         {false, Generate{GenerateItem::Template, "blog", "Post", {"a:CharField"}}}},
        {{"--force", "g", "t", "blog", "Post", "--force", "a:B"},
         {true, Generate{GenerateItem::Template, "blog", "Post", {"a:B"}}}},
        {{"generate", "--", "model", "--force", "Post"},
         {false, Generate{GenerateItem::Model, "--force", "Post", {}}}},
    };
    for (const Case& c : cases) {
        // A mismatch of two Cli values does not say which row it came from, so the trace adds the
        // words.
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(parsed(c.words), c.expected);
    }
}

// Requested help and version texts end with status 0 and stay off standard error; usage errors and
// a call without words end with status 2 on standard error.
TEST(CliParse, ExitsAndTheirStreams) {
    const cli::ParseResult bare = cli::parse({"brund"});
    // ASSERT leaves the test here, because std::get on a variant that holds the other alternative
    // would throw.
    ASSERT_TRUE(std::holds_alternative<cli::Exit>(bare));
    EXPECT_EQ(std::get<cli::Exit>(bare).status, 2);
    EXPECT_TRUE(std::get<cli::Exit>(bare).to_stderr);
    // A vector without even the program's path is treated the same way.
    const cli::ParseResult empty = cli::parse({});
    ASSERT_TRUE(std::holds_alternative<cli::Exit>(empty));
    EXPECT_EQ(std::get<cli::Exit>(empty).text, std::get<cli::Exit>(bare).text);

    for (const auto& words : std::vector<std::vector<std::string>>{
             {"-h"}, {"--help"}, {"help"}, {"-V"}, {"s", "-h"}, {"help", "g"}}) {
        const cli::Exit exit = exited(words);
        EXPECT_EQ(exit.status, 0);
        EXPECT_FALSE(exit.to_stderr);
    }
    // In turn: an option without a subcommand, an unknown word, an unknown help topic, a missing
    // model and an unknown item.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--force"}, {"x"}, {"help", "x"}, {"s", "a"}, {"g", "q", "a", "b"}}) {
        const cli::Exit exit = exited(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_TRUE(exit.to_stderr);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(exit.text.plain().rfind("error: ", 0), 0u);
    }
}

// The text is the same whichever value is bad, does not repeat the bytes, and names the subcommand
// scaffold even when it was called as s.
TEST(CliParse, ValuesMustBeUtf8) {
    const std::string invalid = "error: invalid UTF-8 was detected in one or more arguments\n\n"
                                "Usage: brund scaffold [OPTIONS] <APP> <MODEL> [FIELDS]...\n\n"
                                "For more information, try '--help'.\n";
    // The rows cover different kinds of invalid UTF-8: 0xFF, which no sequence contains; the lead
    // byte 0xC3 without its continuation; the surrogate U+D800 in three bytes; and a five-byte
    // form. The last one stands after "--", so values taken literally are checked as well.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"scaffold", "\xff", "Post"},
             {"scaffold", "blog", "Po\xc3"},
             {"scaffold", "blog", "Post", "ok:CharField", "\xed\xa0\x80:CharField"},
             {"s", "blog", "Post", "--", "\xf8\x88\x80\x80\x80"}}) {
        SCOPED_TRACE(testing::PrintToString(words));
        EXPECT_EQ(exited(words).text.plain(), invalid);
    }
    // Not the program's path, which only names the program.
    const cli::ParseResult result = cli::parse({"/tmp/\xff", "scaffold", "blog", "Post"});
    EXPECT_TRUE(std::holds_alternative<Cli>(result));
}

// The name is the last component of the path, leaving out trailing slashes and a final ".":
// "a//gen/." gives gen. If no component is left, or it is ".." or not valid UTF-8, the name is
// brund. Earlier components do not matter, so an invalid folder name before gen still gives gen.
TEST(CliParse, ProgramName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"brund", "brund"},  {"/usr/bin/brund", "brund"},
        {"gen", "gen"},      {"./gen", "gen"},
        {"a/b/gen/", "gen"}, {"a//gen/.", "gen"},
        {"/", "brund"},      {".", "brund"},
        {"..", "brund"},     {"a/..", "brund"},
        {"", "brund"},       {"x\xff", "brund"},
        {"\xff/gen", "gen"}, {"/opt/br\u00fcnd", "br\u00fcnd"},
    };
    for (const auto& [argv0, name] : cases) {
        SCOPED_TRACE(argv0);
        EXPECT_EQ(cli::program_name({argv0, "-h"}), name);
    }
    EXPECT_EQ(cli::program_name({}), "brund");
}

// Whole texts are compared, escapes included. In these codes 1 is bold, 4 underlined, 31 red, 32
// green, 33 yellow, and 0 resets them all. The rejected word is yellow, while accepted values and
// the missing argument are green.
TEST(CliParse, StyledErrorText) {
    const cli::Exit exit = exited({"generate", "modle", "blog", "Post"});
    EXPECT_EQ(exit.text.ansi(),
              "\x1b[1m\x1b[31merror:\x1b[0m invalid value '\x1b[33mmodle\x1b[0m' for "
              "'\x1b[1m<ITEM>\x1b[0m'\n"
              "  [possible values: \x1b[32mmodel\x1b[0m, \x1b[32mview\x1b[0m, "
              "\x1b[32mform\x1b[0m, \x1b[32mtemplate\x1b[0m]\n\n"
              "  \x1b[32mtip:\x1b[0m a similar value exists: '\x1b[32mmodel\x1b[0m'\n\n"
              "For more information, try '\x1b[1m--help\x1b[0m'.\n");
    // The --force that was given takes the place of [OPTIONS] in the usage line, and the short
    // name s is written out as scaffold.
    EXPECT_EQ(exited({"s", "b", "--force"}).text.ansi(),
              "\x1b[1m\x1b[31merror:\x1b[0m the following required arguments were not provided:\n"
              "  \x1b[32m<MODEL>\x1b[0m\n\n"
              "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mbrund scaffold\x1b[0m \x1b[1m--force\x1b[0m "
              "<APP> <MODEL> [FIELDS]...\n\n"
              "For more information, try '\x1b[1m--help\x1b[0m'.\n");
    // Both flags come before any subcommand, so the usage line is that of the program as a whole.
    EXPECT_EQ(exited({"--force", "--force"}).text.ansi(),
              "\x1b[1m\x1b[31merror:\x1b[0m the argument '\x1b[33m--force\x1b[0m' cannot be used "
              "multiple times\n\n"
              "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1mbrund\x1b[0m [OPTIONS] <COMMAND>\n\n"
              "For more information, try '\x1b[1m--help\x1b[0m'.\n");
}

// Holds the two renderings of one text together, for help as well as errors: a word or line break
// that appears in just one of them fails here.
TEST(CliParse, PlainTextIsTheStyledTextWithoutEscapes) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"-h"}, {"--help"}, {"help", "g"}, {"s", "-h"}, {"scafold"}, {"--force"}}) {
        const cli::Exit exit = exited(words);
        std::string stripped = exit.text.ansi();
        // An escape runs from the ESC byte to the next 'm'. For bold that is ESC, '[', '1', 'm':
        // with ESC at 0 and 'm' at 3, 3 - 0 + 1 = 4 characters go. The search restarts from the
        // front after each erase and ends when no ESC is left.
        for (std::size_t at; (at = stripped.find('\x1b')) != std::string::npos;) {
            stripped.erase(at, stripped.find('m', at) - at + 1);
        }
        EXPECT_EQ(stripped, exit.text.plain());
        EXPECT_EQ(exit.text.plain().find('\x1b'), std::string::npos);
    }
}

// A row sets NO_COLOR, CLICOLOR_FORCE, CLICOLOR, TERM and CI, in that order, then says whether the
// output is a terminal. The first rule that applies decides: a non-empty NO_COLOR means no colour;
// a non-empty CLICOLOR_FORCE means colour, even into a file; CLICOLOR=0 or no terminal means none.
// After that, a TERM other than dumb, or CLICOLOR or CI being set, is enough for colour.
TEST(CliColour, RulesInOrder) {
    using cli::colour::decide;
    using cli::colour::Environment;
    struct Case {
        const char* what;
        Environment env;
        bool terminal;
        bool expected;
    };
    // Marks a variable that is not set, which is not the same as one set to empty text: an empty
    // NO_COLOR is ignored, yet an empty CI counts as set.
    const auto none = std::nullopt;
    const std::vector<Case> cases = {
        {"NO_COLOR wins over CLICOLOR_FORCE", {"1", "1", none, "xterm", none}, true, false},
        {"empty NO_COLOR does not count", {"", "1", none, none, none}, false, true},
        {"CLICOLOR_FORCE into a file", {none, "1", none, none, none}, false, true},
        {"CLICOLOR_FORCE=0 still forces", {none, "0", none, none, none}, false, true},
        {"CLICOLOR_FORCE wins over CLICOLOR=0", {none, "1", "0", none, none}, false, true},
        {"empty CLICOLOR_FORCE does not count", {none, "", none, "xterm", none}, false, false},
        {"CLICOLOR=0 on a terminal", {none, none, "0", "xterm", "1"}, true, false},
        {"not a terminal", {none, none, "1", "xterm", "1"}, false, false},
        {"TERM on a terminal", {none, none, none, "xterm", none}, true, true},
        {"empty TERM is not dumb", {none, none, none, "", none}, true, true},
        {"TERM=dumb alone", {none, none, none, "dumb", none}, true, false},
        {"TERM=dumb with CLICOLOR", {none, none, "1", "dumb", none}, true, true},
        {"CLICOLOR without TERM", {none, none, "", none, none}, true, true},
        {"CI without TERM", {none, none, none, none, ""}, true, true},
        {"CI with TERM=dumb", {none, none, none, "dumb", "true"}, true, true},
        {"nothing set", {none, none, none, none, none}, true, false},
    };
    // The environment is passed in as data, so the rows need not change the variables of the test
    // process.
    for (const Case& c : cases) {
        EXPECT_EQ(decide(c.env, c.terminal), c.expected) << c.what;
    }
}

} // namespace
