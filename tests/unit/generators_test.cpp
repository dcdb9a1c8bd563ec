/*
 * Runs the app, URL and form generators and compares their outcome, turned into text, with the
 * files they leave in temporary project folders. The import check on models.py is tested alone
 * first, then create_app, whose order of writing decides which file a refused run names. The URL
 * outcome test also catches what is printed, by pointing descriptor 1 at a temporary file while
 * the generator runs. The whole-text tests at the end build their contexts in memory and need no
 * project folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>

#include "codegen/python.hpp"
#include "fs_test_support.hpp"
#include "generators/app.hpp"
#include "generators/form.hpp"
#include "generators/urls.hpp"
#include "test_context.hpp"

namespace {

using fs_test::outcome;
using fs_test::present;
using fs_test::read_file;
using fs_test::TempDir;
using fs_test::write_file;

// Doubles as the whole text of a new models.py and as the prefix put in front of a file that lacks
// the import, so it must keep its newline.
const std::string import_line = "from django.db import models\n";

// The blog Post with one title field, in the project at `root`.
context::ScaffoldContext blog_post(const std::string& root, bool force = false) {
    // The context only carries the root; the folder blog below it need not exist, and several
    // tests depend on its absence.
    return test_context::make("blog", "Post", {{"title", "CharField"}}, root, force);
}

// What `body` printed on standard output, with its result beside it.
template <class F>
std::pair<std::string, std::string> capture(F body) {
    // Text still buffered from earlier output would otherwise be flushed into the temporary file
    // and be taken for what body printed.
    std::fflush(stdout);
    char name[] = "/tmp/brund-out-XXXXXX";
    // mkstemp fills in the X characters in place, so name must be a writable array; the read and
    // the unlink below use the filled-in name.
    const int fd = ::mkstemp(name);
    // This duplicate is the way back to the real standard output once descriptor 1 has been
    // replaced.
    const int saved = ::dup(1);
    ::dup2(fd, 1);
    // The body runs here, while descriptor 1 points at the file; text counts as printed if it
    // reaches the descriptor before the next line restores it.
    const std::string result = outcome(body());
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fd);
    // The file is opened again by name, so the read has to come before the unlink.
    const std::string printed = read_file(name);
    ::unlink(name);
    return {result, printed};
}

// Has no newline, unlike import_line, because it is compared with the content of a line.
const std::string class_marker = "class Post(models.Model):";

// The import check's outcome, with whether it found the class marker.
std::string import_check(const std::string& path) {
    auto found = generators::app::ensure_models_import(path, class_marker);
    // The first test asks whether the check succeeded, the dereference below whether the marker
    // was there. A plain "ok" therefore means success without the marker.
    if (!found) return outcome(found);
    return *found ? "ok, marker found" : "ok";
}

// The import is looked for as text, case included: a comment line that contains it counts, while
// "import model" or an upper-case copy does not. When it is absent, the line goes in front and the
// old text follows unchanged.
TEST(ImportCheck, Cases) {
    struct Case {
        std::optional<std::string> before; // nothing: no models.py
        std::string after;
        // Rows that leave this out also assert that the class marker was not found, as with
        // BlogPost, whose line ends like the marker but is another class.
        std::string result = "ok";
    };
    const Case cases[] = {
        {std::nullopt, import_line},
        {"", import_line},
        {"x = 1\n", import_line + "x = 1\n"},
        {"from django.db import models", "from django.db import models"},
        {"from django.db import model", import_line + "from django.db import model"},
        {"# from django.db import models, maybe\n", "# from django.db import models, maybe\n"},
        {"FROM DJANGO.DB IMPORT MODELS\n", import_line + "FROM DJANGO.DB IMPORT MODELS\n"},
        // The class marker, read in the same pass, with and without the import.
        {import_line + "class Post(models.Model):\n", import_line + "class Post(models.Model):\n",
         "ok, marker found"},
        {"class Post(models.Model):\n", import_line + "class Post(models.Model):\n",
         "ok, marker found"},
        {import_line + "class BlogPost(models.Model):\n",
         import_line + "class BlogPost(models.Model):\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("(missing)"));
        TempDir t;
        // With nullopt the check has to create the file itself, which is a different case from an
        // empty file that is already there.
        if (c.before) write_file(t / "models.py", *c.before);
        EXPECT_EQ(import_check(t / "models.py"), c.result);
        EXPECT_EQ(read_file(t / "models.py"), c.after);
        // An exact set of names also shows that no temporary file stays behind beside models.py.
        EXPECT_EQ(fs_test::names_in(t.path()), std::set<std::string>{"models.py"});
    }
}

// Each failure comes back as text and leaves the disk as it was: no folder is made, and unreadable
// content is not replaced.
TEST(ImportCheck, Failures) {
    TempDir t;
    // No folder is made for a missing models.py.
    EXPECT_EQ(import_check(t / "gone/models.py"), "No such file or directory (os error 2)");
    EXPECT_FALSE(present(t / "gone"));
    ::mkdir((t / "models.py").c_str(), 0777);
    EXPECT_EQ(import_check(t / "models.py"), "Is a directory (os error 21)");
    // 0x80 is a continuation byte with no lead byte before it, so the content is not valid UTF-8.
    write_file(t / "bad/models.py", "\x80\n");
    EXPECT_EQ(import_check(t / "bad/models.py"), "stream did not contain valid UTF-8");
    EXPECT_EQ(read_file(t / "bad/models.py"), "\x80\n");
}

// The file is reached through a symbolic link, so the rewrite must change the target, keep its
// mode and leave the link a link. The failing writes come first, to show that the old text
// survives them.
TEST(ImportCheck, RewriteKeepsLinksModeAndLosesNothingOnFailure) {
    TempDir t;
    write_file(t / "real/models.py", std::string(100, '#'));
    ::chmod((t / "real/models.py").c_str(), 0640);
    ::symlink("real/models.py", (t / "models.py").c_str());
    // The new text is 29 + 100 = 129 bytes. A limit of 50 is below even the old 100 bytes; 120
    // would hold the old text but not the new, so both attempts must fail.
    for (rlim_t limit : {rlim_t{50}, rlim_t{120}}) {
        EXPECT_EQ(fs_test::with_size_limit(limit, [&] { return import_check(t / "models.py"); }),
                  "File too large (os error 27)");
        EXPECT_EQ(read_file(t / "real/models.py"), std::string(100, '#'));
    }
    ASSERT_EQ(import_check(t / "models.py"), "ok");
    EXPECT_EQ(read_file(t / "real/models.py"), import_line + std::string(100, '#'));
    // lstat does not follow links, so this would fail if the rewrite had put a regular file in the
    // link's place.
    EXPECT_TRUE(S_ISLNK(fs_test::lstat_of(t / "models.py").st_mode));
    // The mask drops the file type bits and leaves the permission bits set by chmod above.
    EXPECT_EQ(fs_test::lstat_of(t / "real/models.py").st_mode & 07777, 0640u);
    EXPECT_EQ(fs_test::names_in(t / "real"), std::set<std::string>{"models.py"});
}

// With no blog folder yet, the run makes the package, the nested templates folder and the
// generated files. Repeating it without force is refused, because the package files now exist.
TEST(CreateApp, FreshProject) {
    TempDir t;
    ASSERT_EQ(outcome(generators::app::create_app(blog_post(t.path()))), "ok");
    EXPECT_TRUE(fs_test::is_dir(t / "blog/templates/blog"));
    for (const char* empty :
         {"__init__.py", "migrations/__init__.py", "views.py", "forms.py", "admin.py"}) {
        EXPECT_EQ(read_file(t / "blog/" + empty), "") << empty;
    }
    EXPECT_EQ(read_file(t / "blog/models.py"), import_line);
    EXPECT_EQ(read_file(t / "blog/apps.py"), codegen::python::app_config(blog_post(t.path())));
    // A second run stops at the first package file.
    EXPECT_EQ(outcome(generators::app::create_app(blog_post(t.path()))),
              "FileExists " + (t / "blog/__init__.py"));
}

// An app folder that already exists is not an error in itself. Without force a present apps.py is
// kept; with force both apps.py and models.py are replaced, and the old class in models.py is
// lost.
TEST(CreateApp, ExistingAppFolder) {
    TempDir t;
    write_file(t / "blog/apps.py", "# mine\n");
    ASSERT_EQ(outcome(generators::app::create_app(blog_post(t.path()))), "ok");
    EXPECT_FALSE(present(t / "blog/templates")); // left to the template step
    EXPECT_EQ(read_file(t / "blog/apps.py"), "# mine\n");

    write_file(t / "blog/models.py", "class Old: pass\n");
    ASSERT_EQ(outcome(generators::app::create_app(blog_post(t.path(), true))), "ok");
    EXPECT_EQ(read_file(t / "blog/models.py"), import_line);
    EXPECT_EQ(read_file(t / "blog/apps.py"), codegen::python::app_config(blog_post(t.path())));
}

// Shows the order of work and that nothing is rolled back: blog/__init__.py is written, the
// present migrations/__init__.py stops the run, and models.py is not reached.
TEST(CreateApp, StopsAtTheFirstPresentPackageFile) {
    TempDir t;
    write_file(t / "blog/migrations/__init__.py", "# kept\n");
    EXPECT_EQ(outcome(generators::app::create_app(blog_post(t.path()))),
              "FileExists " + (t / "blog/migrations/__init__.py"));
    EXPECT_TRUE(present(t / "blog/__init__.py"));
    EXPECT_FALSE(present(t / "blog/models.py"));
    EXPECT_EQ(read_file(t / "blog/migrations/__init__.py"), "# kept\n");
}

TEST(CreateApp, AppPathThatIsAFileOrALink) {
    // Force replaces generated files, but it does not remove a plain file that stands where the
    // app folder belongs.
    for (bool force : {false, true}) {
        TempDir t;
        write_file(t / "blog", "x");
        EXPECT_EQ(outcome(generators::app::create_app(blog_post(t.path(), force))),
                  "File exists (os error 17)");
        EXPECT_EQ(read_file(t / "blog"), "x");
    }
    // A link to a folder is accepted as the app folder, and the files land in its target.
    TempDir t;
    ::mkdir((t / "real").c_str(), 0777);
    ::symlink("real", (t / "blog").c_str());
    ASSERT_EQ(outcome(generators::app::create_app(blog_post(t.path()))), "ok");
    EXPECT_EQ(read_file(t / "real/models.py"), import_line);
}

// Of the four combinations, only a present file without force is refused. A refusal prints nothing
// and leaves the file alone; a write prints the one success line.
TEST(GenerateUrls, OutcomeTable) {
    const std::string line = "\u2705 URLs for 'Post' generated\n";
    struct Case {
        bool present;
        bool force;
        bool written;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        // The two flags print as digits, so "10" in a failure means present without force.
        SCOPED_TRACE(std::to_string(c.present) + std::to_string(c.force));
        TempDir t;
        const auto ctx = blog_post(t.path(), c.force);
        const std::string path = t / "blog/urls.py";
        // When this is skipped there is no blog folder at all, and generate_urls is still expected
        // to succeed.
        if (c.present) write_file(path, "# other routes\n");
        const auto [result, printed] =
            capture([&] { return generators::urls::generate_urls(ctx); });
        EXPECT_EQ(result, c.written ? "ok" : "FileExists " + path);
        EXPECT_EQ(printed, c.written ? line : "");
        EXPECT_EQ(read_file(path),
                  c.written ? generators::urls::urls_module(ctx) : "# other routes\n");
    }
}

// Python only compiles the two modules and does not run them, so Django need not be installed for
// this test.
TEST(GenerateUrls, UrlsAndAppsModulesCompile) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    TempDir t;
    const auto ctx = test_context::make("my_shop", "OrderItem", {}, t.path());
    write_file(t / "urls.py", generators::urls::urls_module(ctx));
    write_file(t / "apps.py", codegen::python::app_config(ctx));
    const std::string cmd =
        "cd '" + t.path() + "' && /usr/bin/python3 -B -m py_compile urls.py apps.py 2>&1";
    // Status 0 means that both modules compiled; a syntax error in either one makes the command
    // fail.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(FormBlock, PostWholeText) {
    const auto ctx = test_context::make("blog", "Post");
    EXPECT_EQ(generators::form::form_block(ctx),
              "\nfrom django import forms\nfrom .models import Post\n\n\n"
              "class PostForm(forms.ModelForm):\n    class Meta:\n        model = Post\n"
              "        fields = '__all__'\n");
    // A forms.py that holds the block holds its marker as a line of its own.
    EXPECT_EQ(generators::form::form_block_marker(ctx), "class PostForm(forms.ModelForm):");
    // The newline on each side proves that the marker fills a whole line, so a search of the file
    // by lines can find it.
    EXPECT_NE(generators::form::form_block(ctx).find("\nclass PostForm(forms.ModelForm):\n"),
              std::string::npos);
}

// The imported views are in alphabetical order, while the routes run list, create, detail, update,
// delete; the two orders are independent.
TEST(UrlsModule, BlogPostWholeText) {
    EXPECT_EQ(generators::urls::urls_module(test_context::make("blog", "Post")),
              "from django.urls import path\n"
              "\n"
              "from .views import (\n"
              "    PostCreateView,\n"
              "    PostDeleteView,\n"
              "    PostDetailView,\n"
              "    PostListView,\n"
              "    PostUpdateView,\n"
              ")\n"
              "\n"
              "app_name = \"blog\"\n"
              "\n"
              "urlpatterns = [\n"
              "    path(\"\", PostListView.as_view(), name=\"post_list\"),\n"
              "    path(\"create/\", PostCreateView.as_view(), name=\"post_create\"),\n"
              "    path(\"<int:pk>/\", PostDetailView.as_view(), name=\"post_detail\"),\n"
              "    path(\"<int:pk>/update/\", PostUpdateView.as_view(), name=\"post_update\"),\n"
              "    path(\"<int:pk>/delete/\", PostDeleteView.as_view(), name=\"post_delete\"),\n"
              "]\n");
}

// The app name keeps its underscore, while the model name is lower-cased without a separator,
// giving names such as orderitem_list.
TEST(UrlsModule, OrderItemInMyShop) {
    const std::string text =
        generators::urls::urls_module(test_context::make("my_shop", "OrderItem"));
    EXPECT_NE(text.find("\napp_name = \"my_shop\"\n"), std::string::npos);
    for (const char* name : {"list", "create", "detail", "update", "delete"}) {
        EXPECT_NE(text.find("name=\"orderitem_" + std::string(name) + "\""), std::string::npos);
    }
    EXPECT_NE(text.find("    OrderItemCreateView,\n"), std::string::npos);
    // The closing bracket right after it pins the update view as the last import.
    EXPECT_NE(text.find("    OrderItemUpdateView,\n)\n"), std::string::npos);
}

} // namespace
