// Argument checks and the project-root search, seen from outside: the report
// on standard error, nothing on standard output, nothing created, status 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include "harness.hpp"

namespace {

using harness::Project;
using harness::run_in;

// The hints begin with a newline to leave a blank line after the explanation, which must therefore
// end with its own.
const std::string app_hint = "\nhint: pass a valid app label as the first argument.\n";
const std::string model_hint = "\nhint: pass a PascalCase model name as the second argument.\n";
// Both kinds of field error, bad shape and bad name, end with this same text.
const std::string field_tail = "  Expected format: field_name:FieldType (e.g. title:CharField).\n"
                               "\nhint: fields use snake_case names and Django field types.\n";

// The label is quoted exactly as given; an empty one leaves two backquotes side by side.
std::string app_report(const std::string& label) {
    return "error: invalid app name\n\n  app name `" + label +
           "` is not a valid Python module name.\n  Use lowercase letters, digits, and underscores "
           "(e.g. blog, my_shop).\n" +
           app_hint;
}
// Here too the name is quoted unchanged, so "post" is not corrected in the report.
std::string model_report(const std::string& name) {
    return "error: invalid model name\n\n  model name `" + name +
           "` must be PascalCase.\n  Example: Post, OrderItem\n" + model_hint;
}
// Takes a whole sentence instead of the bare field, because the two field errors are worded
// differently.
std::string field_report(const std::string& message) {
    return "error: invalid field\n\n  " + message + "\n" + field_tail;
}

// Every command builds the context first, so each check holds for all of them.
const std::vector<std::vector<std::string>> command_heads = {{"scaffold"},
                                                             {"generate", "model"},
                                                             {"generate", "view"},
                                                             {"generate", "form"},
                                                             {"generate", "template"}};

// The head is taken by value, so extending it leaves the shared list untouched: {"generate",
// "model"} and {"blog", "post"} give the four words in that order.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& rest) {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

// Runs eight argument lists under five command heads, forty runs in all.
TEST(ContextErrors, ChecksRunInOrderForEveryCommand) {
    // One project serves all the runs, which works because none of them may change it.
    Project project;
    struct Case {
        std::vector<std::string> args;
        std::string report;
    };
    // Lists with several faults fix the order: app, then model, then fields. {"Blog", "post",
    // "A:"} is wrong three times but reports the app. Among fields the leftmost bad one wins, so
    // "a" is reported before "B:x". Empty strings pass the parser and are refused here.
    const Case cases[] = {
        {{"Blog", "Post"}, app_report("Blog")},
        {{"blog", "post"}, model_report("post")},
        {{"blog", "Post", "A:CharField"},
         field_report("`A:CharField` \u2014 field names must be snake_case")},
        {{"Blog", "post", "A:"}, app_report("Blog")},
        {{"blog", "post", "A:"}, model_report("post")},
        {{"blog", "Post", "ok:X", "a", "B:x"},
         field_report("`a` is not valid (expected name:FieldType)")},
        {{"", ""}, app_report("")},
        {{"blog", ""}, model_report("")},
    };
    for (const auto& head : command_heads) {
        for (const Case& c : cases) {
            // Taken anew before each run, so a stray file is blamed on the run that made it.
            const auto before = harness::snapshot(project.path());
            const auto r = run_in(project.path(), with(head, c.args));
            EXPECT_EQ(r.status, 1) << c.args[0];
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.report);
            EXPECT_EQ(harness::snapshot(project.path()), before);
        }
    }
}

TEST(ContextErrors, OutsideAnyProject) {
    harness::TempDir outside;
    // Starting two levels down makes the search climb through parents that the test knows to be
    // empty.
    harness::make_dirs(outside / "a/b");
    // Another ancestor of the temporary folder could hold a manage.py.
    if (access("/manage.py", F_OK) == 0 || access("/tmp/manage.py", F_OK) == 0) {
        // The search climbs up to the root, so such a file would be found and the expected error
        // would not appear.
        GTEST_SKIP() << "a manage.py in / or /tmp makes every temporary folder a project";
    }
    const auto r = run_in(outside / "a/b", {"scaffold", "blog", "Post"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The report names the folder where the search began, not the last parent tried.
    EXPECT_EQ(r.err, "error: not a Django project\n\n  manage.py was not found in:\n    " +
                         outside.path() +
                         "/a/b\n  or any parent directory.\n\nhint: change into your Django "
                         "project root (the folder that contains manage.py), then run brund "
                         "again.\n");
    // The two entries are a and a/b; a third would mean the failed command had created something.
    EXPECT_EQ(harness::snapshot(outside.path()).size(), 2u);

    // A bad field is reported before the project root is sought.
    const auto f = run_in(outside.path(), {"generate", "view", "blog", "Post", "title"});
    EXPECT_EQ(f.status, 1);
    // Both faults are present in this run, and the field error alone is expected.
    EXPECT_EQ(f.err, field_report("`title` is not valid (expected name:FieldType)"));
}

TEST(ContextErrors, NotDjangoProjectNamesThePhysicalFolder) {
    harness::TempDir outside;
    harness::make_dirs(outside / "real/x");
    // Fatal on failure, since without the link there is no second path to the folder and the rest
    // proves nothing.
    ASSERT_EQ(symlink((outside / "real").c_str(), (outside / "alias").c_str()), 0);
    if (access("/manage.py", F_OK) == 0 || access("/tmp/manage.py", F_OK) == 0) {
        GTEST_SKIP() << "a manage.py in / or /tmp makes every temporary folder a project";
    }
    harness::Options o;
    // The program is started through the link, so the path it was given differs from the real one.
    o.cwd = outside / "alias/x";
    const auto r = harness::run({"scaffold", "blog", "Post"}, o);
    EXPECT_EQ(r.status, 1);
    // The indent and the newline on either side pin the whole row, so neither the alias path nor a
    // longer path can match.
    EXPECT_NE(r.err.find("\n    " + outside.path() + "/real/x\n"), std::string::npos) << r.err;
}

} // namespace
