// `cmake --install` of this build puts exactly bin/brund under the prefix, and
// the installed tool behaves as the build's own binary.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "harness.hpp"

namespace {

TEST(Install, PutsOnlyTheToolInBinAndItRunsAsTheBuiltOne) {
    harness::TempDir prefix;
    harness::Options install;
    install.program = CMAKE_COMMAND;
    // Replaces the default limit of 20 seconds for the install step.
    install.timeout_seconds = 60;
    const auto installed =
        harness::run({"--install", BRUND_BUILD_DIR, "--prefix", prefix.path()}, install);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

    const auto tree = harness::snapshot(prefix.path());
    // Two entries are the folder and the tool in it. Together with the two lookups below, the
    // count rules out any other installed file.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.at("bin"), "<dir>");
    ASSERT_TRUE(tree.contains("bin/brund"));
    struct stat st;
    // A snapshot holds no permission bits, so the executable bit is asked for separately.
    ASSERT_EQ(stat((prefix / "bin/brund").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR));

    harness::Options as_installed;
    as_installed.program = prefix / "bin/brund";
    const auto version = harness::run({"--version"}, as_installed);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, harness::run({"--version"}).out);
    EXPECT_EQ(version.err, "");

    const std::vector<std::string> args = {"scaffold", "blog", "Post", "title:CharField"};
    // Each binary gets a project of its own, since the second run in a shared one would stop at
    // the first one's files. Output and resulting trees must then match byte for byte.
    harness::Project by_installed, by_built;
    as_installed.cwd = by_installed.path();
    const auto a = harness::run(args, as_installed);
    const auto b = harness::run_in(by_built.path(), args);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    EXPECT_EQ(harness::snapshot(by_installed.path()), harness::snapshot(by_built.path()));
}

} // namespace
