// Help and version as the user meets them: every screen, whatever else the
// command line holds once the request has been read, and under other names.
#include <gtest/gtest.h>

#include "cli_screens.hpp"
#include "harness.hpp"

namespace {

using namespace cli_screens;

struct Case {
    std::vector<std::string> args;
    std::string out;
};

// Every screen, on standard output with status 0. The request acts the
// moment it is read: missing arguments and wrong words after it do not matter.
TEST(CliHelp, EveryScreenOnStandardOutputWithStatusZero) {
    const std::vector<Case> cases = {
        {{"-h"}, root_short()},
        {{"--help"}, root_long()},
        {{"help"}, root_long()},
        {{"--force", "-h"}, root_short()},
        {{"--force", "help"}, root_long()},
        {{"scaffold", "-h"}, scaffold_help()},
        {{"scaffold", "--help"}, scaffold_help()},
        {{"s", "-h"}, scaffold_help()},
        {{"s", "--help"}, scaffold_help()},
        {{"help", "scaffold"}, scaffold_help()},
        {{"help", "s"}, scaffold_help()},
        {{"generate", "-h"}, generate_short()},
        {{"g", "-h"}, generate_short()},
        {{"generate", "--help"}, generate_long()},
        {{"g", "--help"}, generate_long()},
        {{"help", "generate"}, generate_long()},
        {{"help", "g"}, generate_long()},
        {{"help", "help"}, help_help()},
        {{"-V"}, version},
        {{"--version"}, version},
        {{"--force", "--version"}, version},
        // Whatever follows the request.
        {{"scaffold", "blog", "-h", "--bogus"}, scaffold_help()},
        {{"scaffold", "blog", "Post", "a:CharField", "--help", "\xff"}, scaffold_help()},
        {{"scaffold", "--force", "-h", "--force"}, scaffold_help()},
        {{"generate", "model", "-h", "x"}, generate_short()},
        {{"generate", "--help", "nonsense"}, generate_long()},
        {{"-h", "scafold"}, root_short()},
        {{"--help", "--frce"}, root_long()},
        {{"-V", "--frce"}, version},
        {{"--version", "-h"}, version},
        {{"-hV"}, root_short()},
        {{"-Vh"}, version},
    };
    for (const Case& c : cases) {
        const harness::Run run = harness::run(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliHelp, NoArgumentAtAllPrintsTheShortHelpOnStandardError) {
    const harness::Run run = harness::run({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, root_short());
}

// After "--" a help word is a value, not a request.
TEST(CliHelp, NotAfterDoubleDash) {
    const harness::Run run = harness::run({"scaffold", "--", "-h"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("<MODEL>"), std::string::npos);
}

TEST(CliHelp, UsageLinesNameTheProgramAsStarted) {
    struct NameCase {
        std::string argv0;
        std::string bin;
    };
    const std::vector<NameCase> names = {
        {"gen", "gen"},      {"/usr/local/bin/gen", "gen"}, {"./tools/br\u00fcnd", "br\u00fcnd"},
        {"bin/gen/", "gen"}, {"\xff\xfe", "brund"},         {"/opt/\xff/gen", "gen"},
        {"", "brund"},
    };
    for (const NameCase& n : names) {
        SCOPED_TRACE(n.argv0);
        harness::Options options;
        options.argv0 = n.argv0;
        EXPECT_EQ(harness::run({"-h"}, options).out, root_short(n.bin));
        EXPECT_EQ(harness::run({}, options).err, root_short(n.bin));
        EXPECT_EQ(harness::run({"help"}, options).out, root_long(n.bin));
        EXPECT_EQ(harness::run({"s", "--help"}, options).out, scaffold_help(n.bin));
        EXPECT_EQ(harness::run({"help", "g"}, options).out, generate_long(n.bin));
        EXPECT_EQ(harness::run({"--version"}, options).out, version);
        EXPECT_EQ(harness::run({"--force"}, options).err,
                  "error: '" + n.bin +
                      "' requires a subcommand but one was not provided\n"
                      "  [subcommands: scaffold, s, generate, g, help]\n\nUsage: " +
                      n.bin + " [OPTIONS] <COMMAND>\n" + more_info);
    }
}

// Help, version and usage texts are the one output whose failed write is not
// an error of its own: the status stays and nothing else is said.
TEST(CliHelp, FailedWriteLeavesTheStatus) {
    harness::Options gone;
    gone.stdout_reader_gone = true;
    for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"-V"}}) {
        const harness::Run run = harness::run(args, gone);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
    }
    harness::Options no_stderr;
    no_stderr.close_stderr = true;
    EXPECT_EQ(harness::run({}, no_stderr).status, 2);
    EXPECT_EQ(harness::run({"scafold"}, no_stderr).status, 2);
}

} // namespace
