// What the tool does when the machine fails it: closed or vanished standard
// streams, a vanished current folder, files where folders must be, a full
// device, a file-size limit and modules that are not UTF-8. One table; each
// row lays out a project, runs the built binary once and checks the status,
// the exact output and, byte for byte, the tree it leaves.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "harness.hpp"

namespace {

using harness::io_report;

using Tree = std::map<std::string, std::string>;

// clean() runs these same words, so a row that compares with the clean tree depends on the app,
// model and field named here. Changing one of them also means changing the page names, the
// progress lines and the paths in the rows.
const std::vector<std::string> scaffold_args = {"scaffold", "blog", "Post", "title:CharField"};

// Both lists are taken by value, so joining leaves the shared argument lists as they were. The
// rows use it to put `--force` in front: with({"--force"}, view_args) gives --force generate view
// blog Post.
std::vector<std::string> with(std::vector<std::string> head, std::vector<std::string> tail = {}) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
// The field matches the one in the scaffold arguments, which is why the AdminPyNotUtf8 row can
// compare the resulting models.py with the clean one.
const std::vector<std::string> model_args = {"generate", "model", "blog", "Post",
                                             "title:CharField"};
const std::vector<std::string> view_args = {"generate", "view", "blog", "Post"};
const std::vector<std::string> template_args = {"generate", "template", "blog", "Post",
                                                "title:CharField"};

// The trailing slash is needed: paths are built by plain joining, as in pages + "base.html".
const std::string pages = "blog/templates/blog/";
// The order carries meaning. old_pages() treats entry 0 as base.html, and the page rows rely on
// base.html being written before post_list.html is reached.
const std::vector<std::string> page_files = {"base.html", "post_list.html", "post_detail.html",
                                             "post_form.html", "post_confirm_delete.html"};

// The tree that an undisturbed `scaffold blog Post title:CharField` leaves: the
// bytes every file written before a fault must have.
const Tree& clean() {
    // A local static runs the scaffold once, on the first call, and later calls share the result.
    // If the lambda throws, the static stays unset and the next call tries again. The rows call
    // clean() only inside their check lambdas, so building the table does not start the binary.
    static const Tree tree = [] {
        harness::Project project;
        const auto r = harness::run_in(project.path(), scaffold_args);
        if (r.status != 0) throw std::runtime_error("clean scaffold failed: " + r.err);
        return harness::snapshot(project.path());
    }();
    return tree;
}

// The entries of the clean tree named, plus `extra`.
Tree clean_subset(const std::vector<std::string>& keys, const Tree& extra = {}) {
    // Starting from `extra` means that a path named in both places ends up with the clean bytes.
    // The lookup uses at(), which throws for an unknown path, so a misspelt key fails the test
    // instead of adding an empty entry.
    Tree out = extra;
    for (const std::string& key : keys) out[key] = clean().at(key);
    return out;
}

// The clean tree's Python package: folders, modules and apps.py, no pages.
std::vector<std::string> package_keys(bool with_urls) {
    // Folders are listed beside files because a snapshot has entries for both, and the comparison
    // is over the whole tree.
    std::vector<std::string> keys = {"manage.py",        "blog",
                                     "blog/__init__.py", "blog/migrations",
                                     "blog/apps.py",     "blog/migrations/__init__.py",
                                     "blog/models.py",   "blog/admin.py",
                                     "blog/forms.py",    "blog/views.py"};
    // Left out for the run that fails while writing urls.py, where the row supplies its own entry
    // for that path.
    if (with_urls) keys.push_back("blog/urls.py");
    return keys;
}

// These are compared as the whole of standard error. The ones with an "os error" number carry the
// Linux errno and its text; the other two come without a number.
const std::string not_utf8 = io_report("stream did not contain valid UTF-8");
const std::string too_large = io_report("File too large (os error 27)");
const std::string no_space = io_report("No space left on device (os error 28)");
const std::string not_regular = io_report("not a regular file");

// Adds whole lines until there are enough bytes, then cuts to the exact length. The 16-byte line
// "<p>old base</p>\n" at 100 bytes gives 7 copies, 112 bytes, cut to 100, so the last line may be
// partial. The line must not be empty, or the loop would not end for a size above zero.
std::string repeated(const std::string& line, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += line;
    out.resize(bytes);
    return out;
}

// What one row works on. The setup step fills the project and the options, the run uses the
// options, and the check step reads paths through the same project, so the scene has to outlive
// all three.
struct Scene {
    harness::Project project;
    harness::Options options;
    std::string operator/(const std::string& rel) const { return project / rel; }
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct Fault {
    std::string name;
    // An ASSERT inside a setup ends only the setup function itself; the test body looks for such a
    // failure before it goes on.
    std::function<void(Scene&)> setup; // lays out the project and sets the run's options
    std::vector<std::string> args;
    int status;
    std::string err; // exact; "{root}" stands for the project folder. For 101: a part of it
    // With no value, standard output is not compared. The rows whose reader is gone use this,
    // since there is nobody to collect the text.
    std::optional<std::string> out; // exact when given
    // The tree after the run, given the tree before it.
    std::function<void(const Scene&, const Tree& before, const Tree& after)> check;
    // Rows that leave it out get false. A row that calls make_full_device() must set it, because
    // creating a device node takes root rights.
    bool needs_root = false; // makes a device node
};

// GoogleTest finds this function through the namespace of its argument and uses it when it prints
// a parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

// Has the signature of a row's check, so it can stand in the table by name. It also catches stray
// files, since the trees are compared whole and not just at the paths the row made.
void unchanged(const Scene&, const Tree& before, const Tree& after) {
    EXPECT_EQ(after, before);
}

// A private full device (the node /dev/full has) in the project folder.
void make_full_device(const Scene& s) {
    // The node lives in the project, so a run that replaced or removed it would damage this copy
    // and not the system's own device.
    ASSERT_EQ(mknod((s / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
}
// Comparing snapshots is backed up here by a look at the node itself: it must still be a character
// device with the same number, not a regular file put in its place.
void expect_full_device_intact(const Scene& s) {
    struct stat st;
    // lstat does not follow links, so a link left at this path would fail the device check even if
    // it led to the right device. The ASSERT returns before `st` is read when the call fails.
    ASSERT_EQ(lstat((s / "full").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 7));
}

void symlink_to(const std::string& target, const std::string& link) {
    // Creates the parent folders, which is everything before the last slash. The link path must
    // contain a slash: without one, find_last_of gives npos, substr returns the whole name, and a
    // folder would take the place meant for the link.
    harness::make_dirs(link.substr(0, link.find_last_of('/')));
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
}

// Old pages of some earlier model run, `base_bytes` long for base.html.
std::function<void(Scene&)> old_pages(std::size_t base_bytes, unsigned long long limit) {
    // The lambda runs long after this function has returned, so it captures both numbers by value.
    // A capture by reference would dangle.
    return [=](Scene& s) {
        harness::write_file(s / (pages + "base.html"), repeated("<p>old base</p>\n", base_bytes));
        // Starts at 1 because entry 0, base.html, was written above with its chosen length. The
        // other pages are present so that a run going past the failed base.html would show up as a
        // change in them.
        for (std::size_t i = 1; i < page_files.size(); ++i) {
            harness::write_file(s / (pages + page_files[i]), "<p>old " + page_files[i] + "</p>\n");
        }
        // Only recorded in the options here, for the run that follows. The files above are written
        // by the test itself, so base.html can be longer than the limit.
        s.options.file_size_limit = limit;
    };
}

// Rows are grouped by the kind of fault. Where a check needs an edited "before" tree, its lambda
// takes that tree by value and turns the copy into the expected result.
std::vector<Fault> faults() {
    // Standard output of a scaffold that gets through four steps and then fails on the pages. The
    // page step has no line here because it does not finish.
    const std::string progress_to_urls = "\u2705 Model 'Post' generated\n"
                                         "\u2705 Form 'Post' generated\n"
                                         "\u2705 Views for 'Post' generated\n"
                                         "\u2705 URLs for 'Post' generated\n";
    return {
        // Standard streams.
        {"StdoutClosedAtStart", [](Scene& s) { s.options.close_stdout = true; }, scaffold_args, 0,
         "", "", [](const Scene&, const Tree&, const Tree& after) { EXPECT_EQ(after, clean()); }},
        {"StdoutReaderGoneStopsAfterTheModelStep",
         [](Scene& s) { s.options.stdout_reader_gone = true; }, scaffold_args, 101,
         "failed printing to stdout: Broken pipe (os error 32)", std::nullopt,
         [](const Scene&, const Tree&, const Tree& after) {
             // The model step wrote its blocks and failed on its line: the form,
             // views, URL and page steps never ran.
             EXPECT_EQ(after, clean_subset({"manage.py", "blog", "blog/__init__.py",
                                            "blog/migrations", "blog/migrations/__init__.py",
                                            "blog/models.py", "blog/admin.py", "blog/apps.py",
                                            "blog/templates", "blog/templates/blog"},
                                           {{"blog/forms.py", ""}, {"blog/views.py", ""}}));
         }},
        {"StdoutReaderGoneKeepsThePagesWritten",
         [](Scene& s) { s.options.stdout_reader_gone = true; }, template_args, 101,
         "failed printing to stdout: Broken pipe (os error 32)", std::nullopt,
         [](const Scene&, const Tree&, const Tree& after) {
             // `generate template` writes no package modules, so just the folders and pages are
             // expected. The five pages are there although printing failed, which shows that they
             // are written before the first output.
             std::vector<std::string> keys = {"manage.py", "blog", "blog/templates",
                                              "blog/templates/blog"};
             for (const auto& page : page_files) keys.push_back(pages + page);
             EXPECT_EQ(after, clean_subset(keys));
         }},

        // The current folder.
        {"CurrentFolderRemoved",
         [](Scene& s) {
             harness::make_dirs(s / "gone");
             // The run starts in a folder inside the project that is removed under it. Keeping it
             // apart from the project folder leaves the tree available for the snapshot
             // afterwards.
             s.options.cwd = s / "gone";
             s.options.remove_cwd = true;
         },
         scaffold_args, 1, io_report("No such file or directory (os error 2)"), "",
         [](const Scene&, Tree before, const Tree& after) {
             // The first snapshot was taken while the folder still existed, so its entry is
             // dropped before the comparison.
             before.erase("gone");
             EXPECT_EQ(after, before);
         }},
        {"CurrentFolderRemovedComesBeforeArgumentChecks",
         [](Scene& s) {
             // The arguments of this row are bad as well, yet the expected report is the one about
             // the folder. The row fixes that order: the current folder is looked up before the
             // names are checked.
             harness::make_dirs(s / "gone");
             s.options.cwd = s / "gone";
             s.options.remove_cwd = true;
         },
         {"generate", "view", "Bad-App", "post", "x"},
         1,
         io_report("No such file or directory (os error 2)"),
         "",
         [](const Scene&, Tree before, const Tree& after) {
             before.erase("gone");
             EXPECT_EQ(after, before);
         }},

        // Files where folders must be.
        {"AppPathIsAFile", [](Scene& s) { harness::write_file(s / "blog", "not a folder\n"); },
         scaffold_args, 1, io_report("File exists (os error 17)"), "", unchanged},
        {"AppPathIsAFileForced",
         [](Scene& s) { harness::write_file(s / "blog", "not a folder\n"); },
         with({"--force"}, scaffold_args), 1, io_report("File exists (os error 17)"), "",
         unchanged},
        {"AppPathIsAFileForTemplates",
         [](Scene& s) { harness::write_file(s / "blog", "not a folder\n"); }, template_args, 1,
         io_report("Not a directory (os error 20)"), "", unchanged},
        {"AppPathIsAFileForViews",
         [](Scene& s) { harness::write_file(s / "blog", "not a folder\n"); }, view_args, 1,
         "error: app not found\n\n  the app `blog` is missing from this project.\n  Run a full "
         "scaffold first: brund scaffold blog ModelName field:Type\n\nhint: use `brund scaffold` "
         "to create the app and its files.\n",
         "", unchanged},
        {"MigrationsPathIsAFile",
         [](Scene& s) { harness::write_file(s / "blog/migrations", "not a folder\n"); },
         scaffold_args, 1, io_report("File exists (os error 17)"), "",
         [](const Scene&, Tree before, const Tree& after) {
             // This module is written before the migrations folder is created, so it remains after
             // the failure, while models.py and the other modules do not appear.
             before["blog/__init__.py"] = ""; // the one package file before it
             EXPECT_EQ(after, before);
         }},
        {"TemplatesPathIsAFile",
         [](Scene& s) { harness::write_file(s / "blog/templates", "not a folder\n"); },
         scaffold_args, 1, io_report("Not a directory (os error 20)"), progress_to_urls,
         [](const Scene&, const Tree&, const Tree& after) {
             // The package is complete, urls.py included, because the pages come last. The file
             // that blocks the templates folder keeps its text.
             EXPECT_EQ(after,
                       clean_subset(package_keys(true), {{"blog/templates", "not a folder\n"}}));
         }},
        {"PagePathIsAFolder", [](Scene& s) { harness::make_dirs(s / (pages + "post_list.html")); },
         template_args, 1,
         "error: file already exists\n\n  refusing to overwrite:\n    "
         "{root}/blog/templates/blog/post_list.html\n\nhint: pass --force to overwrite existing "
         "files.\n",
         "",
         [](const Scene&, Tree before, const Tree& after) {
             // Pages are handled one at a time in list order, and a clash is noticed only when its
             // page comes up. So base.html is already written when post_list.html is refused, and
             // the later pages are absent.
             before[pages + "base.html"] = clean().at(pages + "base.html");
             EXPECT_EQ(after, before);
         }},
        {"PagePathIsAFolderForced",
         [](Scene& s) { harness::make_dirs(s / (pages + "post_list.html")); },
         with({"--force"}, template_args), 1, io_report("Is a directory (os error 21)"), "",
         [](const Scene&, Tree before, const Tree& after) {
             // `--force` gets past the refusal, but a folder cannot be overwritten with a file.
             // The report changes to the system's error, while the tree left behind is the same as
             // without the flag.
             before[pages + "base.html"] = clean().at(pages + "base.html");
             EXPECT_EQ(after, before);
         }},

        // A full device behind a link: written in place, never replaced.
        {"FullDeviceBehindAPage",
         [](Scene& s) {
             make_full_device(s);
             // The page path is a link to the device. A write through the link fails for lack of
             // space; writing a new file and renaming it over the path would succeed and lose the
             // link.
             symlink_to(s / "full", s / (pages + "base.html"));
         },
         with({"--force"}, template_args), 1, no_space, "",
         [](const Scene& s, const Tree& before, const Tree& after) {
             // base.html is the first page, so the failure comes before any other page is created.
             EXPECT_EQ(after, before);
             expect_full_device_intact(s);
         },
         true},
        {"FullDeviceBehindUrlsPy",
         [](Scene& s) {
             make_full_device(s);
             // Also creates the blog folder for the link. The scaffold therefore starts with an
             // app folder that holds nothing but urls.py.
             symlink_to(s / "full", s / "blog/urls.py");
         },
         with({"--force"}, scaffold_args), 1, no_space,
         "\u2705 Model 'Post' generated\n\u2705 Form 'Post' generated\n\u2705 Views for 'Post' "
         "generated\n",
         [](const Scene& s, const Tree& before, const Tree& after) {
             // The device and the link are expected just as the first snapshot recorded them; the
             // rest is the clean package as it stands before the URL step. The output stops after
             // the views line for the same reason.
             EXPECT_EQ(after, clean_subset(package_keys(false),
                                           {{"full", before.at("full")},
                                            {"blog/urls.py", before.at("blog/urls.py")}}));
             expect_full_device_intact(s);
         },
         true},

        // A file-size limit: no existing file loses or gains a byte.
        {"SizeLimitRewriteOfAFileAboveTheLimit", old_pages(2000, 1000),
         with({"--force"}, template_args), 1, too_large, "", unchanged},
        {"SizeLimitRewriteOfAFileBelowTheLimit", old_pages(100, 1000),
         with({"--force"}, template_args), 1, too_large, "", unchanged},
        {"SizeLimitAppendToAFileAboveTheLimit",
         [](Scene& s) {
             // The old file is already twice the limit, so any append has to fail at its first
             // byte.
             harness::write_file(s / "blog/views.py", repeated("# earlier views\n", 2000));
             s.options.file_size_limit = 1000;
         },
         view_args, 1, too_large, "", unchanged},
        {"SizeLimitAppendToAFileBelowTheLimit",
         [](Scene& s) {
             // These 42 bytes leave 458 under the limit, so part of the block could be written
             // before the error. The old text must come back to exactly these bytes.
             harness::write_file(s / "blog/views.py",
                                 "from django.views.generic import ListView\n");
             s.options.file_size_limit = 500; // the block is longer: the append stops part-way
         },
         view_args, 1, too_large, "", unchanged},
        {"SizeLimitImportCheckOfAFileAboveTheLimit",
         [](Scene& s) {
             // The text lacks the import, so the run has to put the import in front, which means
             // rewriting the whole file and not just adding to its end.
             harness::write_file(s / "blog/models.py", repeated("# no import yet\n", 2000));
             s.options.file_size_limit = 1000;
         },
         model_args, 1, too_large, "", unchanged},
        {"SizeLimitImportCheckOfAFileBelowTheLimit",
         [](Scene& s) {
             harness::write_file(s / "blog/models.py", "# models of the blog, without import\n");
             // Lets the row show that admin.py stays untouched when the step before it, on
             // models.py, fails.
             harness::write_file(s / "blog/admin.py", "# admin\n");
             s.options.file_size_limit = 50; // the import line does not fit in front
         },
         model_args, 1, too_large, "", unchanged},

        // Modules that are not UTF-8.
        {"ModelsPyNotUtf8",
         [](Scene& s) {
             // The bytes 0xff and 0xfe do not occur anywhere in valid UTF-8. The import is present
             // and the bad bytes sit in a comment, so the file is refused for its encoding alone.
             harness::write_file(s / "blog/models.py",
                                 "from django.db import models\n# \xff\xfe\n");
         },
         model_args, 1, not_utf8, "", unchanged},
        {"ModelsPyNotUtf8Forced",
         [](Scene& s) { harness::write_file(s / "blog/models.py", "# caf\xe9\n"); },
         with({"--force"}, model_args), 1, not_utf8, "", unchanged},
        {"AdminPyNotUtf8",
         [](Scene& s) {
             // Just the import line, so that appending the model block gives the same bytes as the
             // clean models.py, which the check below compares with.
             harness::write_file(s / "blog/models.py", "from django.db import models\n");
             // 0xc3 opens a two-byte sequence, but 0x28 is a plain parenthesis and cannot complete
             // it.
             harness::write_file(s / "blog/admin.py", "# \xc3\x28\n");
         },
         model_args, 1, not_utf8, "",
         [](const Scene&, Tree before, const Tree& after) {
             // The model block went in before admin.py was read; that stays.
             before["blog/models.py"] = clean().at("blog/models.py");
             EXPECT_EQ(after, before);
         }},

        // Modules that are no regular file: refused before any read, since a
        // pipe would wait for a writer and a device could be endless.
        {"ViewsPyIsAPipe",
         [](Scene& s) {
             harness::make_dirs(s / "blog");
             // mkfifo does not create parent folders, hence the folder first. If the tool opened
             // the pipe for reading, the run would hang and be caught by the timeout check in the
             // test body.
             ASSERT_EQ(mkfifo((s / "blog/views.py").c_str(), 0666), 0);
         },
         view_args, 1, not_regular, "", unchanged},
        {"ModelsPyIsAPipe",
         [](Scene& s) {
             harness::make_dirs(s / "blog");
             ASSERT_EQ(mkfifo((s / "blog/models.py").c_str(), 0666), 0);
         },
         model_args, 1, not_regular, "", unchanged},
        {"FormsPyIsAnEndlessDevice",
         [](Scene& s) {
             make_full_device(s); // reads of this node never end
             // The module is reached through a link, so the refusal has to depend on what the link
             // leads to and not on the link itself.
             symlink_to(s / "full", s / "blog/forms.py");
         },
         {"generate", "form", "blog", "Post"},
         1,
         not_regular,
         "",
         [](const Scene& s, const Tree& before, const Tree& after) {
             EXPECT_EQ(after, before);
             expect_full_device_intact(s);
         },
         true},
    };
}

// Needs no state of its own; it exists to tie the parameter type to the test below.
class FaultTable : public testing::TestWithParam<Fault> {};

TEST_P(FaultTable, StatusOutputAndTree) {
    const Fault& fault = GetParam();
    // Skips before the project is created, so the rows that need a device node do not fail for an
    // ordinary user.
    if (fault.needs_root && geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    Scene scene;
    scene.options.cwd = scene.project.path();
    // Runs after the default current folder is set, so a row can replace it, and before the
    // snapshot, so that what it lays out counts as "before".
    fault.setup(scene);
    // A failed ASSERT in the setup returns from that function alone. Without this line the run
    // would go ahead on a half-built project and report misleading differences.
    if (HasFatalFailure()) return;
    const Tree before = harness::snapshot(scene.project.path());

    const harness::Run r = harness::run(fault.args, scene.options);

    // These two stop the test at once: a run that was cut off or killed has no exit status worth
    // comparing.
    ASSERT_FALSE(r.timed_out);
    // Going over a file-size limit raises SIGXFSZ, which by default kills the process. The
    // size-limit rows therefore also show that the tool turns it into an ordinary error.
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, fault.status) << r.err;
    std::string err = fault.err;
    if (const auto at = err.find("{root}"); at != std::string::npos) {
        // The 6 is the length of "{root}". One occurrence is replaced, so a row may name the
        // folder once.
        err.replace(at, 6, scene.project.path());
    }
    // For this status the row gives only part of the message, so it is searched for; every other
    // status has its text compared whole.
    if (fault.status == 101) {
        EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.err, err);
    }
    if (fault.out) {
        EXPECT_EQ(r.out, *fault.out);
    }
    // Reached even when the comparisons above failed, because they are EXPECTs, so one run shows
    // both wrong output and a wrong tree.
    fault.check(scene, before, harness::snapshot(scene.project.path()));
}

// Uses the row's name in place of an index, giving names such as
// Faults/FaultTable.StatusOutputAndTree/AppPathIsAFile that can be picked with a filter and
// survive a reordering of the table.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

} // namespace
