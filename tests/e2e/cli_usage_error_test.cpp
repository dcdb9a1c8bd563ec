// Usage errors as the user meets them: every kind, with its message, tips,
// usage line and closing line on standard error, nothing on standard output,
// status 2.
#include <gtest/gtest.h>

#include "cli_screens.hpp"
#include "harness.hpp"

namespace {

using cli_screens::lines;
using cli_screens::more_info;

// The err text is the whole of standard error, not a fragment. Arguments may hold raw bytes such
// as "\xff"; a hex escape swallows any hex digits after it, so "vi\xffw" works because w is not
// one, while a following letter from a to f would need a split literal. The unnamed namespace
// keeps this type apart from the differently shaped Case in the help tests.
struct Case {
    std::vector<std::string> args;
    std::string err;
};

// The usage constants start with a newline, which makes the blank line after the message or tip.
// This one fits errors whose usage line still shows [OPTIONS]; cases that name --force or drop the
// options spell their line out.
const std::string root_usage = "\nUsage: brund [OPTIONS] <COMMAND>\n";
// Also expected when the command was typed as s, since usage lines show the full name.
const std::string scaffold_usage = "\nUsage: brund scaffold [OPTIONS] <APP> <MODEL> [FIELDS]...\n";
// The same holds for g, as in "help g model".
const std::string generate_usage =
    "\nUsage: brund generate [OPTIONS] <ITEM> <APP> <MODEL> [FIELDS]...\n";
// Has no leading newline because it follows the error line directly. The errors for a bad or empty
// ITEM carry this list in place of a usage line.
const std::string item_values = "  [possible values: model, view, form, template]\n";

// The word goes in twice: for "-x" the tip reads "to pass '-x' as a value, use '-- -x'". It is
// expected only after a subcommand, where there are values to fill; at the root, --bogus gets no
// such tip.
std::string value_tip(const std::string& word) {
    return "\n  tip: to pass '" + word + "' as a value, use '-- " + word + "'\n";
}

// Shared by the tests of refused lines. Status 2 is what separates a usage error from the status 1
// of a failed context check.
void expect_all(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The checks below are the same lines for each case, so the trace is what tells which
        // argument list failed.
        SCOPED_TRACE(testing::PrintToString(c.args));
        // No options are passed, so the expected texts can use the default name brund.
        const harness::Run run = harness::run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Comparing the full text also pins the order of message, tip, usage and closing line, and
        // the blank lines between them.
        EXPECT_EQ(run.err, c.err);
    }
}

// Covers the word in command position: absent, misspelt, unknown, or placed after help or "--".
TEST(CliUsageError, Subcommands) {
    // Neither --force nor a bare "--" counts as a command, so the three lines that hold nothing
    // else share this text.
    const std::string missing = "error: 'brund' requires a subcommand but one was not provided\n"
                                "  [subcommands: scaffold, s, generate, g, help]\n" +
                                root_usage + more_info;
    // Tip wording and order are part of the expectation: one match gives "a similar subcommand
    // exists", several give "some similar subcommands exist", and the order varies, with 's' first
    // for scafold but 'scaffold' first for sc. The same misspelling after help gets no tip. Names
    // after help are resolved one by one, and the usage line belongs to the last one recognised:
    // "help scaffold x" shows the scaffold usage, "help x" the root one. A byte that is not UTF-8
    // is printed as U+FFFD.
    expect_all({
        {{"--force"}, missing},
        {{"--"}, missing},
        {{"--force", "--"}, missing},
        {{"scafold", "blog", "Post"},
         "error: unrecognized subcommand 'scafold'\n\n"
         "  tip: some similar subcommands exist: 's', 'scaffold'\n" +
             root_usage + more_info},
        {{"sc"},
         "error: unrecognized subcommand 'sc'\n\n"
         "  tip: some similar subcommands exist: 'scaffold', 's'\n" +
             root_usage + more_info},
        {{"generat"},
         "error: unrecognized subcommand 'generat'\n\n"
         "  tip: some similar subcommands exist: 'g', 'generate'\n" +
             root_usage + more_info},
        {{"hlep"},
         "error: unrecognized subcommand 'hlep'\n\n"
         "  tip: a similar subcommand exists: 'help'\n" +
             root_usage + more_info},
        // Names are neither abbreviated nor case-folded.
        {{"scaf"},
         "error: unrecognized subcommand 'scaf'\n\n"
         "  tip: some similar subcommands exist: 's', 'scaffold'\n" +
             root_usage + more_info},
        {{"Scaffold", "blog", "Post"},
         "error: unrecognized subcommand 'Scaffold'\n\n"
         "  tip: a similar subcommand exists: 'scaffold'\n" +
             root_usage + more_info},
        {{"x"}, "error: unrecognized subcommand 'x'\n" + root_usage + more_info},
        {{"--force", "x"}, "error: unrecognized subcommand 'x'\n" + root_usage + more_info},
        {{""}, "error: unrecognized subcommand ''\n" + root_usage + more_info},
        {{"-"}, "error: unrecognized subcommand '-'\n" + root_usage + more_info},
        {{"sc\xff"},
         "error: unrecognized subcommand 'sc\uFFFD'\n\n"
         "  tip: a similar subcommand exists: 's'\n" +
             root_usage + more_info},
        {{"help", "x"}, "error: unrecognized subcommand 'x'\n" + root_usage + more_info},
        {{"help", "scafold"},
         "error: unrecognized subcommand 'scafold'\n" + root_usage + more_info},
        {{"help", "scaffold", "x"},
         "error: unrecognized subcommand 'x'\n" + scaffold_usage + more_info},
        {{"help", "g", "model"},
         "error: unrecognized subcommand 'model'\n" + generate_usage + more_info},
        {{"help", "help", "x"},
         "error: unrecognized subcommand 'x'\n\nUsage: brund help [COMMAND]...\n" + more_info},
        {{"help", "-h"}, "error: unrecognized subcommand '-h'\n" + root_usage + more_info},
        // After "--" the command has no value to fill.
        {{"--", "scaffold", "blog", "Post"},
         "error: unexpected argument 'scaffold' found\n\n"
         "  tip: to run the subcommand 'scaffold', remove the '--' before it\n" +
             root_usage + more_info},
        {{"--", "x"}, "error: unexpected argument 'x' found\n" + root_usage + more_info},
    });
}

// Covers unknown, repeated and misplaced options, and values given to a flag that takes none.
TEST(CliUsageError, Options) {
    // The usage line changes with the options involved. A --force that was suggested for a
    // misspelt long option replaces [OPTIONS], while a suggested --version or --help just drops
    // it: --frce gives "brund --force <COMMAND>", --verison gives "brund <COMMAND>". Short options
    // are read one character at a time, so -name:CharField is reported as -n, and a two-byte
    // character is reported whole. An unknown long option keeps its value in the message, as in
    // --x=1. An equals sign alone already supplies a value, so "--force=" fails with an empty one.
    // -V and --version are known at the root only.
    expect_all({
        {{"--frce"},
         "error: unexpected argument '--frce' found\n\n"
         "  tip: a similar argument exists: '--force'\n"
         "\nUsage: brund --force <COMMAND>\n" +
             more_info},
        {{"--forc", "scaffold", "blog", "Post"},
         "error: unexpected argument '--forc' found\n\n"
         "  tip: a similar argument exists: '--force'\n"
         "\nUsage: brund --force <COMMAND>\n" +
             more_info},
        {{"--verison"},
         "error: unexpected argument '--verison' found\n\n"
         "  tip: a similar argument exists: '--version'\n"
         "\nUsage: brund <COMMAND>\n" +
             more_info},
        {{"--bogus"}, "error: unexpected argument '--bogus' found\n" + root_usage + more_info},
        {{"--force", "--bogus"},
         "error: unexpected argument '--bogus' found\n\nUsage: brund --force <COMMAND>\n" +
             more_info},
        {{"-x"}, "error: unexpected argument '-x' found\n" + root_usage + more_info},
        {{"--force", "-f"}, "error: unexpected argument '-f' found\n" + root_usage + more_info},
        {{"-\xc3\xa9"}, "error: unexpected argument '-\u00e9' found\n" + root_usage + more_info},
        {{"-\xff"}, "error: unexpected argument '-\uFFFD' found\n" + root_usage + more_info},
        {{"scaffold", "blog", "Post", "-x:CharField"},
         "error: unexpected argument '-x' found\n" + value_tip("-x") + scaffold_usage + more_info},
        {{"scaffold", "blog", "Post", "-name:CharField"},
         "error: unexpected argument '-n' found\n" + value_tip("-n") + scaffold_usage + more_info},
        {{"scaffold", "blog", "-V"},
         "error: unexpected argument '-V' found\n" + value_tip("-V") + scaffold_usage + more_info},
        {{"generate", "-V"},
         "error: unexpected argument '-V' found\n" + value_tip("-V") + generate_usage + more_info},
        {{"scaffold", "--bogus"},
         "error: unexpected argument '--bogus' found\n" + value_tip("--bogus") + scaffold_usage +
             more_info},
        {{"scaffold", "blog", "Post", "--version"},
         "error: unexpected argument '--version' found\n" + value_tip("--version") +
             "\nUsage: brund scaffold <APP> <MODEL> [FIELDS]...\n" + more_info},
        {{"scaffold", "blog", "--frce"},
         "error: unexpected argument '--frce' found\n\n"
         "  tip: a similar argument exists: '--force'\n"
         "\nUsage: brund scaffold --force <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"generate", "--hepl"},
         "error: unexpected argument '--hepl' found\n\n"
         "  tip: a similar argument exists: '--help'\n"
         "\nUsage: brund generate <ITEM> <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"s", "--force", "--x=1"},
         "error: unexpected argument '--x=1' found\n" + value_tip("--x=1") +
             "\nUsage: brund scaffold --force <APP> <MODEL> [FIELDS]...\n" + more_info},
        {{"--force", "--force", "scaffold", "blog", "Post"},
         "error: the argument '--force' cannot be used multiple times\n" + root_usage + more_info},
        {{"scaffold", "blog", "--force", "Post", "--force"},
         "error: the argument '--force' cannot be used multiple times\n" + scaffold_usage +
             more_info},
        {{"--force=yes"},
         "error: unexpected value 'yes' for '--force' found; no more were expected\n"
         "\nUsage: brund --force <COMMAND>\n" +
             more_info},
        {{"scaffold", "blog", "Post", "--force="},
         "error: unexpected value '' for '--force' found; no more were expected\n"
         "\nUsage: brund scaffold --force <APP> <MODEL> [FIELDS]...\n" +
             more_info},
    });
}

// Covers the positional words: missing, outside the allowed values, empty, or not valid UTF-8.
TEST(CliUsageError, Arguments) {
    // Names the three required arguments in order; FIELDS is optional and so is absent. It ends
    // after the list because the usage line depends on whether --force was given.
    const std::string item_missing = "error: the following required arguments were not provided:\n"
                                     "  <ITEM>\n  <APP>\n  <MODEL>\n";
    // Only the arguments still unfilled are listed, so "s blog" names just <MODEL>. The usage line
    // shows --force when it came after the subcommand, not when it came before. ITEM is checked as
    // soon as it is read: "generate x" complains of x, not of the missing APP. Its match is
    // case-sensitive, and an invalid byte in it gives an invalid value, whereas the same byte in
    // another argument gives the general UTF-8 error. That error also covers well-formed-looking
    // bytes: \xc0\xaf is an overlong encoding and \xed\xa0\x80 a surrogate.
    expect_all({
        {{"scaffold"},
         "error: the following required arguments were not provided:\n  <APP>\n  <MODEL>\n"
         "\nUsage: brund scaffold <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"scaffold", "blog"},
         "error: the following required arguments were not provided:\n  <MODEL>\n"
         "\nUsage: brund scaffold <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"--force", "s", "blog"},
         "error: the following required arguments were not provided:\n  <MODEL>\n"
         "\nUsage: brund scaffold <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"s", "blog", "--force"},
         "error: the following required arguments were not provided:\n  <MODEL>\n"
         "\nUsage: brund scaffold --force <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"generate"},
         item_missing + "\nUsage: brund generate <ITEM> <APP> <MODEL> [FIELDS]...\n" + more_info},
        {{"g", "--force"},
         item_missing + "\nUsage: brund generate --force <ITEM> <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"generate", "view", "blog"},
         "error: the following required arguments were not provided:\n  <MODEL>\n"
         "\nUsage: brund generate <ITEM> <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"generate", "modle", "blog", "Post"},
         "error: invalid value 'modle' for '<ITEM>'\n" + item_values +
             "\n  tip: a similar value exists: 'model'\n" + more_info},
        {{"generate", "Model", "blog", "Post"},
         "error: invalid value 'Model' for '<ITEM>'\n" + item_values +
             "\n  tip: a similar value exists: 'model'\n" + more_info},
        {{"generate", "templates", "blog", "Post"},
         "error: invalid value 'templates' for '<ITEM>'\n" + item_values +
             "\n  tip: a similar value exists: 'template'\n" + more_info},
        {{"generate", "M", "blog", "Post"},
         "error: invalid value 'M' for '<ITEM>'\n" + item_values + more_info},
        {{"generate", "x"}, "error: invalid value 'x' for '<ITEM>'\n" + item_values + more_info},
        {{"generate", "vi\xffw", "blog", "Post"},
         "error: invalid value 'vi\uFFFDw' for '<ITEM>'\n" + item_values +
             "\n  tip: a similar value exists: 'view'\n" + more_info},
        {{"generate", "", "blog", "Post"},
         "error: a value is required for '<ITEM>' but none was supplied\n" + item_values +
             more_info},
        {{"generate", "--", "", "blog", "Post"},
         "error: a value is required for '<ITEM>' but none was supplied\n" + item_values +
             more_info},
        {{"scaffold", "bl\xffog", "Post"},
         "error: invalid UTF-8 was detected in one or more arguments\n" + scaffold_usage +
             more_info},
        {{"scaffold", "blog", "\xc0\xaf"},
         "error: invalid UTF-8 was detected in one or more arguments\n" + scaffold_usage +
             more_info},
        {{"scaffold", "blog", "Post", "a:CharField", "--", "b:\xed\xa0\x80"},
         "error: invalid UTF-8 was detected in one or more arguments\n" + scaffold_usage +
             more_info},
        {{"generate", "model", "blog", "\xff"},
         "error: invalid UTF-8 was detected in one or more arguments\n" + generate_usage +
             more_info},
    });
}

// Lines of no listed kind still end in an error of the same layout.
TEST(CliUsageError, OtherMalformedLines) {
    // With a value attached, --help and --version are no longer requests but errors, even if the
    // value is empty. After "--" the word --force is no option, and the root has no argument to
    // put it in. In "help help help" the third word is sought below help, which has no
    // subcommands.
    expect_all({
        {{"--help=x"},
         "error: unexpected value 'x' for '--help' found; no more were expected\n" + root_usage +
             more_info},
        {{"--version="},
         "error: unexpected value '' for '--version' found; no more were expected\n" + root_usage +
             more_info},
        {{"s", "blog", "--help=1"},
         "error: unexpected value '1' for '--help' found; no more were expected\n"
         "\nUsage: brund scaffold <APP> <MODEL> [FIELDS]...\n" +
             more_info},
        {{"--=x"}, "error: unexpected argument '--=x' found\n" + root_usage + more_info},
        {{"--", "--force"},
         "error: unexpected argument '--force' found\n" + root_usage + more_info},
        {{"help", "help", "help"},
         "error: unrecognized subcommand 'help'\n\nUsage: brund help [COMMAND]...\n" + more_info},
    });
}

// The first fault from the left is the one reported.
TEST(CliUsageError, FirstFaultWins) {
    // Faults are reported while reading, not gathered at the end. A help request is no exception:
    // "generate modle -h" fails on modle, though "generate --help nonsense" prints help because
    // the request came first. Likewise the bad byte in APP is reported before -x is looked at.
    expect_all({
        {{"--force", "--force", "--frce"},
         "error: the argument '--force' cannot be used multiple times\n" + root_usage + more_info},
        {{"generate", "modle", "--bogus"},
         "error: invalid value 'modle' for '<ITEM>'\n" + item_values +
             "\n  tip: a similar value exists: 'model'\n" + more_info},
        {{"generate", "modle", "-h"},
         "error: invalid value 'modle' for '<ITEM>'\n" + item_values +
             "\n  tip: a similar value exists: 'model'\n" + more_info},
        {{"scaffold", "\xff", "-x"},
         "error: invalid UTF-8 was detected in one or more arguments\n" + scaffold_usage +
             more_info},
    });
}

// The counterpart of expect_all: these lines must not be refused by the parser, so a status of 2
// here is a failure.
TEST(CliUsageError, AcceptedLinesReachTheCommand) {
    // Outside any project each accepted line gets as far as the context checks
    // (status 1, no usage text), which shows the parser let it through.
    harness::TempDir outside;
    // --force may stand once before the command and once after it, although twice on the same side
    // is an error. It may also stand between fields. After the first "--", the words -x:CharField,
    // --force and a second "--" are fields. A lone "-" is a value rather than an option, and m is
    // accepted as an ITEM though the error text does not list it.
    const std::vector<std::vector<std::string>> accepted = {
        {"scaffold", "blog", "Post"},
        {"s", "blog", "Post", "--force"},
        {"--force", "scaffold", "blog", "Post", "--force"},
        {"scaffold", "blog", "Post", "a:CharField", "--force", "b:TextField"},
        {"scaffold", "blog", "Post", "--", "-x:CharField", "--force", "--"},
        {"scaffold", "--", "blog", "Post"},
        {"g", "m", "blog", "Post"},
        {"generate", "template", "blog", "Post", "-"},
    };
    for (const auto& args : accepted) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The folder holds no project, so an accepted line cannot go on to generate anything.
        const harness::Run run = harness::run_in(outside.path(), args);
        EXPECT_EQ(run.status, 1);
        // This phrase comes from the closing line of usage errors, so its absence shows that the
        // message came from a later stage. The text is streamed because a bare position would say
        // little on failure.
        EXPECT_EQ(run.err.find("For more information"), std::string::npos) << run.err;
    }
}

} // namespace
