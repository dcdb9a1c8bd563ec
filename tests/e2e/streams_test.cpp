// The rules for the standard streams: a stream closed at start is the null
// device; a failed write ends the process at once with status 101.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

TEST(Streams, ClosedStandardOutputDiscardsTheTextAndTheRunCompletes) {
    harness::Project project;
    harness::Options o;
    o.cwd = project.path();
    o.close_stdout = true;
    const auto r = harness::run({"scaffold", "blog", "Post", "title:CharField"}, o);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(harness::exists(project / "blog/templates/blog/post_confirm_delete.html"));
}

TEST(Streams, ClosedStandardErrorStillGivesStatusOne) {
    harness::Project project;
    harness::Options o;
    o.cwd = project.path();
    o.close_stderr = true;
    const auto r = harness::run({"scaffold", "Blog", "Post"}, o);
    EXPECT_EQ(r.status, 1);
}

TEST(Streams, ReaderGoneEndsTheRunAtTheFirstLineWithStatus101) {
    harness::Project project;
    harness::Options o;
    o.cwd = project.path();
    o.stdout_reader_gone = true;
    const auto r = harness::run({"scaffold", "blog", "Post"}, o);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.signal, 0);
    EXPECT_NE(r.err.find("failed printing to stdout: Broken pipe (os error 32)"), std::string::npos)
        << r.err;
    // The model step printed the first line and failed: nothing after it ran.
    EXPECT_TRUE(harness::exists(project / "blog/models.py"));
    EXPECT_EQ(harness::read_file(project / "blog/forms.py"), "");
    EXPECT_FALSE(harness::exists(project / "blog/urls.py"));
}

} // namespace
