// `generate model`, `generate view` and `generate form` as a user runs them.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.hpp"

namespace {

using harness::Project;
using harness::read_file;
using harness::snapshot;
using harness::write_file;

// Written with its line feed because it is put in front of existing text. The search for it does
// not need the line feed, as the ImportCheck table shows.
const std::string import_line = "from django.db import models\n";
// The leading line feed belongs to the block. It sets the class apart from text that ends in a
// line feed, and it ends the last line of text that does not.
const std::string post_model = "\n"
                               "class Post(models.Model):\n"
                               "    title = models.CharField(max_length=255)\n"
                               "\n"
                               "    class Meta:\n"
                               "        ordering = ['-pk']\n";
// Carries its own imports, so it can be appended to an admin.py in any state, even an empty or
// missing one.
const std::string post_admin = "\n"
                               "from django.contrib import admin\n"
                               "\n"
                               "from .models import Post\n"
                               "\n"
                               "\n"
                               "@admin.register(Post)\n"
                               "class PostAdmin(admin.ModelAdmin):\n"
                               "    list_display = ('id', 'title')\n"
                               "    search_fields = ()\n";
// Also the fixed point for the form tests: they compare against what the tool writes, and this
// constant checks that text once in full.
const std::string post_form = "\nfrom django import forms\nfrom .models import Post\n\n\n"
                              "class PostForm(forms.ModelForm):\n    class Meta:\n"
                              "        model = Post\n        fields = '__all__'\n";

const std::string model_ok = "\u2705 Model 'Post' generated\n";
// Printed when the class is already there and `--force` is not given.
const std::string model_skip = "\u23ed\ufe0f  Model 'Post' already exists (skipped)\n";

// Takes the words by value, so inserting at the front does not touch the caller's list. The flag
// goes before the command word.
std::vector<std::string> args(bool force, std::vector<std::string> rest) {
    if (force) rest.insert(rest.begin(), "--force");
    return rest;
}

// A file's text, or nothing when it is missing.
std::optional<std::string> text_of(const std::string& path) {
    // A missing file and an empty one give different results, so a test can tell "not created"
    // from "created empty".
    if (!harness::exists(path)) return std::nullopt;
    return read_file(path);
}

void put(const std::string& path, const std::optional<std::string>& text) {
    // Nothing means that no file is made, the counterpart of text_of() below the same convention.
    if (text) write_file(path, *text);
}

// Runs the twelve combinations of class present or not, `--force` or not, and admin.py lacking the
// registration, missing or having it. A missing class is appended with or without the flag. An
// existing class is not written twice; with the flag the run goes on to admin.py, without it the
// run stops there.
TEST(GenerateModel, OutcomeTable) {
    // Both starting texts contain the import, so a change in models.py can only be the appended
    // block.
    const std::string with_class = import_line + "\nclass Post(models.Model):\n    pass\n";
    const std::string without_class = import_line + "\nclass Other(models.Model):\n    pass\n";
    // The registration line is what counts here. The class below it is not in the generated form,
    // and the block is still taken as present.
    const std::string admin_with = "@admin.register(Post)\nclass PostAdmin: pass\n";
    const std::string admin_without = "# registrations\n";
    struct Case {
        bool class_present;
        bool force;
        std::optional<std::string> admin; // nothing: no admin.py
        // The two "appended" flags are independent: a model can be added while its registration is
        // already there, and the other way round.
        bool model_appended;
        bool admin_appended;
        // Decides the message only. With the class present and `--force`, nothing may be written
        // to models.py and the line still says "generated".
        bool skipped;
    };
    const std::optional<std::string> none;
    // For example, {true, true, none}: models.py keeps its text, admin.py is created with just the
    // registration block, and the success line is printed. In {true, true, admin_with} neither
    // file changes, and the success line is printed all the same.
    const Case cases[] = {
        {false, false, admin_without, true, true, false},
        {false, false, none, true, true, false},
        {false, false, admin_with, true, false, false},
        {false, true, admin_without, true, true, false},
        {false, true, none, true, true, false},
        {false, true, admin_with, true, false, false},
        {true, false, admin_without, false, false, true},
        {true, false, none, false, false, true},
        {true, false, admin_with, false, false, true},
        {true, true, admin_without, false, true, false},
        {true, true, none, false, true, false},
        {true, true, admin_with, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.class_present) + " force " +
                     std::to_string(c.force) + " admin " + (c.admin ? *c.admin : "(none)"));
        Project p;
        const std::string models_before = c.class_present ? with_class : without_class;
        write_file(p / "blog/models.py", models_before);
        put(p / "blog/admin.py", c.admin);
        const auto r = harness::run_in(
            p.path(), args(c.force, {"generate", "model", "blog", "Post", "title:CharField"}));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.skipped ? model_skip : model_ok);
        EXPECT_EQ(read_file(p / "blog/models.py"),
                  models_before + (c.model_appended ? post_model : ""));
        std::optional<std::string> admin_after = c.admin;
        // A missing admin.py counts as empty text here, so the expected file is the block alone.
        if (c.admin_appended) admin_after = admin_after.value_or("") + post_admin;
        // Compares optionals, so a row that expects no admin.py fails if an empty one is created.
        EXPECT_EQ(text_of(p / "blog/admin.py"), admin_after);
    }
}

TEST(GenerateModel, FreshAppFolder) {
    Project p;
    // Only the folder exists. The modules are created by the run, with no complaint about a
    // missing models.py.
    harness::make_dirs(p / "blog");
    const auto r =
        harness::run_in(p.path(), {"generate", "model", "blog", "Post", "title:CharField"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, model_ok);
    // An absent file is treated like an empty one: the import goes in first, then the block with
    // its leading line feed, which leaves one blank line between them.
    EXPECT_EQ(read_file(p / "blog/models.py"), import_line + post_model);
    EXPECT_EQ(read_file(p / "blog/admin.py"), post_admin);

    // Again: skipped, nothing changes.
    const auto before = snapshot(p.path());
    // The first run's own output must be recognised as already present. If the block ever stopped
    // containing the text that is searched for, this second run would append it again.
    const auto again =
        harness::run_in(p.path(), {"generate", "model", "blog", "Post", "title:CharField"});
    EXPECT_EQ(again.out, model_skip);
    EXPECT_EQ(snapshot(p.path()), before);
}

// The import is looked for as plain text anywhere in the file, not as a Python statement. The rows
// sit on both sides of that rule.
TEST(GenerateModel, ImportCheck) {
    struct Case {
        std::string before;
        // True when the run is expected to put the import line in front.
        bool prefixed;
    };
    // "import model" lacks the last letter and the double space breaks the match, so both get the
    // import. The text inside a comment and the longer "models, transaction" line both contain it,
    // so those files get none.
    const Case cases[] = {
        {"", true},
        {"x = 1\n", true},
        {"from django.db import models", false},
        {"from django.db import model", true},
        {"from django.db  import models\n", true},
        {"import os  # from django.db import models\n", false},
        {"from django.db import models, transaction\n", false},
        {"no line feed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Project p;
        write_file(p / "blog/models.py", c.before);
        const auto r = harness::run_in(p.path(), {"generate", "model", "blog", "Post"});
        EXPECT_EQ(r.status, 0);
        // Without fields the body starts with an empty line, so this text cannot be derived from
        // the constant that has a title field.
        const std::string model = "\nclass Post(models.Model):\n\n    class Meta:\n"
                                  "        ordering = ['-pk']\n";
        // The import goes to the front and the block to the end. "no line feed" becomes the import
        // line, then "no line feed", then the class on the next line with no blank line between,
        // since the block's leading line feed is used up ending that text.
        EXPECT_EQ(read_file(p / "blog/models.py"),
                  (c.prefixed ? import_line : "") + c.before + model);
    }
}

// The import check comes before the class check and writes its result by itself, so a run that
// reports a skip can still change models.py.
TEST(GenerateModel, ImportPutInFrontEvenWhenTheClassIsSkipped) {
    Project p;
    const std::string before = "class Post(models.Model):\n    pass\n";
    write_file(p / "blog/models.py", before);
    const auto r = harness::run_in(p.path(), {"generate", "model", "blog", "Post"});
    EXPECT_EQ(r.out, model_skip);
    EXPECT_EQ(read_file(p / "blog/models.py"), import_line + before);
    // A skipped model ends the run before the registration step, so admin.py is not even created.
    EXPECT_FALSE(harness::exists(p / "blog/admin.py"));
}

// The class is recognised by its exact text, "class Post(models.Model):". Near misses count as
// absent, which means a file can end up with two classes of one name.
TEST(GenerateModel, ClassMarkerIsExact) {
    // Other spacing, another base class, a longer name: not the class marker.
    for (const std::string decl : {"class Post (models.Model):", "class Post(Base):",
                                   "class BlogPost(models.Model):", "class  Post(models.Model):"}) {
        SCOPED_TRACE(decl);
        Project p;
        const std::string before = import_line + decl + "\n    pass\n";
        // Neither line contains the exact text "@admin.register(Post)": in the first, Post is
        // preceded by another name. So the registration is appended as well.
        const std::string admin = "@admin.register(BlogPost, Post)\n@admin.register(BlogPost)\n";
        write_file(p / "blog/models.py", before);
        write_file(p / "blog/admin.py", admin);
        const auto r =
            harness::run_in(p.path(), {"generate", "model", "blog", "Post", "title:CharField"});
        EXPECT_EQ(r.out, model_ok);
        EXPECT_EQ(read_file(p / "blog/models.py"), before + post_model);
        EXPECT_EQ(read_file(p / "blog/admin.py"), admin + post_admin);
    }
}

// A second model is added behind the first without rewriting it.
TEST(GenerateModel, SecondModelAfterFirst) {
    Project p;
    harness::make_dirs(p / "blog");
    harness::run_in(p.path(), {"generate", "model", "blog", "Post", "title:CharField"});
    const auto r = harness::run_in(p.path(), {"generate", "model", "blog", "Comment"});
    EXPECT_EQ(r.out, "\u2705 Model 'Comment' generated\n");
    const std::string models = read_file(p / "blog/models.py");
    // A prefix comparison covers the first model in full and the start of the second. It also
    // shows that the import line is not inserted again.
    EXPECT_TRUE(models.starts_with(import_line + post_model + "\nclass Comment(models.Model):\n"));
    const std::string admin = read_file(p / "blog/admin.py");
    // The registration block repeats its import lines for each model, because it is appended as a
    // whole.
    EXPECT_TRUE(admin.starts_with(post_admin + "\nfrom django.contrib import admin\n"));
    EXPECT_NE(admin.find("@admin.register(Comment)\n"), std::string::npos);
}

TEST(GenerateModel, NotUtf8) {
    {
        Project p;
        write_file(p / "blog/models.py", "x = '\xff'\n");
        const auto before = snapshot(p.path());
        // Both passes use the same project. That works because the first must leave it unchanged,
        // which is checked at the end of each pass.
        for (bool force : {false, true}) {
            // "g" stands in for "generate" here: the run gets as far as reading models.py, so the
            // short word is accepted.
            const auto r = harness::run_in(p.path(), args(force, {"g", "model", "blog", "Post"}));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "error: I/O error\n\n  stream did not contain valid UTF-8\n");
            EXPECT_EQ(snapshot(p.path()), before);
        }
    }
    {
        Project p;
        write_file(p / "blog/models.py", import_line);
        // 0xc3 opens a two-byte sequence, and the quote after it cannot complete it.
        write_file(p / "blog/admin.py", "x = '\xc3'\n");
        const auto r =
            harness::run_in(p.path(), {"generate", "model", "blog", "Post", "title:CharField"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // models.py is finished before admin.py is read, so a failure on the second file does not
        // take back the first. A repeat after admin.py is repaired would find the class present
        // and need `--force` to add the registration.
        EXPECT_EQ(read_file(p / "blog/models.py"), import_line + post_model);
        EXPECT_EQ(read_file(p / "blog/admin.py"), "x = '\xc3'\n");
    }
}

// Unlike scaffold, these commands need the app folder to exist and do not create it.
TEST(Generate, AppNotFoundCreatesNothing) {
    const std::string report = "error: app not found\n\n  the app `blog` is missing from this "
                               "project.\n  Run a full scaffold first: brund scaffold blog "
                               "ModelName field:Type\n\nhint: use `brund scaffold` to create the "
                               "app and its files.\n";
    for (const char* item : {"model", "view", "form"}) {
        // A regular file with the app's name gives the same report as no entry at all, and the
        // file keeps its text.
        for (bool app_is_file : {false, true}) {
            SCOPED_TRACE(std::string(item) + (app_is_file ? " file" : " missing"));
            Project p;
            if (app_is_file) write_file(p / "blog", "not a folder\n");
            const auto before = snapshot(p.path());
            const auto r = harness::run_in(p.path(), {"generate", item, "blog", "Post"});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, report);
            EXPECT_EQ(snapshot(p.path()), before);
        }
    }
}

TEST(Generate, LinkToAFolderCountsAsTheApp) {
    Project p;
    harness::make_dirs(p / "real_blog");
    // The target is relative, so it is resolved from the folder that holds the link. The folder
    // test must follow links for this to count as an app.
    ASSERT_EQ(::symlink("real_blog", (p / "blog").c_str()), 0);
    const auto r = harness::run_in(p.path(), {"generate", "form", "blog", "Post"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(p / "real_blog/forms.py"), post_form);
}

// What differs between the view and form generators, so that one set of tests can run over both.
// The pointers refer to string literals, so copies of an item stay valid.
struct Item {
    const char* name;
    const char* module;
    // The text whose presence in the module stops the block from being appended.
    const char* marker;
    // The whole of standard output for a successful run, the same whether or not anything was
    // appended.
    const char* line;
};
const Item view_item{"view", "views.py",
                     "class PostListView(ListView):", "\u2705 Views for 'Post' generated\n"};
const Item form_item{"form", "forms.py",
                     "class PostForm(forms.ModelForm):", "\u2705 Form 'Post' generated\n"};

// The block that a generator appends to an empty app.
std::string block_of(const Item& item) {
    Project fresh;
    harness::make_dirs(fresh / "blog");
    harness::run_in(fresh.path(), {"generate", item.name, "blog", "Post"});
    return read_file(fresh / ("blog/" + std::string(item.module)));
}

TEST(GenerateViewForm, OutcomeTable) {
    for (const Item& item : {view_item, form_item}) {
        const std::string block = block_of(item);
        if (std::string(item.name) == "form") {
            EXPECT_EQ(block, post_form);
        }
        // The block must begin with a line feed and hold its marker on a line of its own. The
        // first keeps it apart from earlier text, the second lets a later run recognise it.
        EXPECT_TRUE(block.starts_with("\n"));
        EXPECT_NE(block.find(std::string("\n") + item.marker + "\n"), std::string::npos);
        struct Case {
            std::optional<std::string> before;
            std::string after;
        };
        // The marker stands in a comment and still counts as present, because the search is for
        // plain text.
        const std::string with_marker = std::string("# ") + item.marker + "\n";
        // A missing file and an empty one both end up holding just the block. "import os" without
        // a line feed gets the block directly behind it, and the block's leading line feed ends
        // that line.
        const Case cases[] = {
            {std::nullopt, block},
            {"", block},
            {"import os\n", "import os\n" + block},
            {"import os", "import os" + block},
            {with_marker, with_marker},
        };
        for (const Case& c : cases) {
            // The expected text is the same with and without the flag: `--force` neither replaces
            // an existing block nor adds a second one.
            for (bool force : {false, true}) {
                SCOPED_TRACE(std::string(item.name) + " " + c.before.value_or("(missing)") +
                             (force ? " --force" : ""));
                Project p;
                harness::make_dirs(p / "blog");
                put(p / ("blog/" + std::string(item.module)), c.before);
                const auto r =
                    harness::run_in(p.path(), args(force, {"generate", item.name, "blog", "Post"}));
                EXPECT_EQ(r.status, 0);
                // No skip message exists in these rows: a run that finds the marker and writes
                // nothing prints the success line too, unlike `generate model`.
                EXPECT_EQ(r.out, item.line);
                EXPECT_EQ(read_file(p / ("blog/" + std::string(item.module))), c.after);
            }
        }
    }
}

TEST(GenerateViewForm, MarkerRules) {
    const std::string views = block_of(view_item);
    // Cuts the real block in two at the second class. This half keeps the imports and the list
    // view, and so the marker.
    const std::string list_view = views.substr(0, views.find("\n\nclass PostDetailView"));
    // The rest, from the detail view to the end, without the list view.
    const std::string other_four = views.substr(views.find("class PostDetailView"));
    struct Case {
        // A reference is enough, since both items are constants of the file and outlive the table.
        const Item& item;
        std::string before;
        bool appended;
    };
    // Only the list view is looked for. With it alone the other views are not added; with the
    // others alone the whole block is appended, so their classes then appear twice. Changed
    // spacing, another spelling of the base class or a longer class name do not match, while the
    // marker inside a Python string does.
    const Case cases[] = {
        {view_item, list_view, false},
        {view_item, other_four, true},
        {view_item, "class PostListView (ListView):\n", true},
        {view_item, "class  PostListView(ListView):\n", true},
        {view_item, "class PostListView(generic.ListView):\n", true},
        {view_item, "class BlogPostListView(ListView):\n", true},
        {form_item, "class BlogPostForm(forms.ModelForm):\n", true},
        {form_item, "x = 'class PostForm(forms.ModelForm):'\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Project p;
        const std::string path = p / ("blog/" + std::string(c.item.module));
        write_file(path, c.before);
        const auto r = harness::run_in(p.path(), {"generate", c.item.name, "blog", "Post"});
        EXPECT_EQ(r.out, c.item.line);
        // The old text must be kept as a prefix in both cases; the flag decides only whether the
        // block follows.
        EXPECT_EQ(read_file(path), c.before + (c.appended ? block_of(c.item) : ""));
    }
}

TEST(GenerateViewForm, SecondFormAfterFirst) {
    Project p;
    harness::make_dirs(p / "blog");
    harness::run_in(p.path(), {"generate", "form", "blog", "Post"});
    const auto r = harness::run_in(p.path(), {"generate", "form", "blog", "Comment"});
    EXPECT_EQ(r.out, "\u2705 Form 'Comment' generated\n");
    const std::string forms = read_file(p / "blog/forms.py");
    // Compared in full: the second form brings its own copy of the imports, and the first block is
    // unchanged.
    EXPECT_EQ(forms, post_form + "\nfrom django import forms\nfrom .models import Comment\n\n\n"
                                 "class CommentForm(forms.ModelForm):\n    class Meta:\n"
                                 "        model = Comment\n        fields = '__all__'\n");
    // The marker carries the model's name, so the search finds Comment's form although Post's
    // comes first in the file.
    const auto again = harness::run_in(p.path(), {"generate", "form", "blog", "Comment"});
    EXPECT_EQ(again.out, "\u2705 Form 'Comment' generated\n");
    EXPECT_EQ(read_file(p / "blog/forms.py"), forms);
}

// A folder in the module's place gives the system's own error, so it must not be mistaken for a
// missing file that can be created.
TEST(GenerateViewForm, UnreadableModule) {
    for (const Item& item : {view_item, form_item}) {
        Project p;
        harness::make_dirs(p / ("blog/" + std::string(item.module)));
        const auto r = harness::run_in(p.path(), {"generate", item.name, "blog", "Post"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "error: I/O error\n\n  Is a directory (os error 21)\n");
    }
}

// Runs brund under a file-size limit (ulimit -f), with every signal at its default.
harness::Run run_limited(const std::string& cwd, const std::vector<std::string>& words,
                         unsigned long long limit) {
    harness::Options options;
    options.cwd = cwd;
    options.file_size_limit = limit;
    return harness::run(words, options);
}

// A write that does not fit must leave the old bytes, the old mode and no extra files, whether the
// limit is below or above the size of the old file.
TEST(Generate, SizeLimitLosesNothing) {
    const std::string efbig = "error: I/O error\n\n  File too large (os error 27)\n";
    // 201 bytes. Putting the 29-byte import in front makes 230, which is over both limits used
    // below.
    const std::string old_models = std::string(200, '#') + "\n"; // lacks the import
    // 180 bytes: 29 for the first line, 150 signs and a line feed. Under the limit of 220 that
    // leaves 40 bytes, less than either block needs, so the append starts and cannot finish.
    const std::string old_views = import_line + std::string(150, '#') + "\n";
    for (unsigned long long limit : {100ull, 220ull}) { // below and above the old size
        SCOPED_TRACE("limit " + std::to_string(limit));
        Project p;
        write_file(p / "blog/models.py", old_models);
        write_file(p / "blog/views.py", old_views);
        write_file(p / "blog/forms.py", old_views);
        ::chmod((p / "blog/models.py").c_str(), 0604);
        const auto before = snapshot(p.path());
        // The three commands share one project. Each has its own module to fail on, and a single
        // snapshot after them covers all the files.
        for (const char* item : {"model", "view", "form"}) {
            const auto r = run_limited(p.path(), {"generate", item, "blog", "Post"}, limit);
            EXPECT_EQ(r.status, 1) << item;
            EXPECT_EQ(r.err, efbig) << item;
        }
        // Whole trees are compared, so a temporary file left beside a module would also be found.
        EXPECT_EQ(snapshot(p.path()), before);
        struct stat st;
        ASSERT_EQ(::stat((p / "blog/models.py").c_str(), &st), 0);
        // 0604 is an unusual mode, so a file that was replaced by a new one with default rights
        // would show. The mask removes the file-type bits that st_mode also holds.
        EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
    // A module that is missing stays missing.
    Project p;
    harness::make_dirs(p / "blog");
    // The view block is longer than 100 bytes, so creating the file fails part-way.
    const auto r = run_limited(p.path(), {"generate", "view", "blog", "Post"}, 100);
    EXPECT_EQ(r.err, efbig);
    // An empty or half-written views.py would add an entry here. Folders appear in a snapshot as
    // "<dir>", and manage.py is part of each new project.
    EXPECT_EQ(snapshot(p.path()),
              (std::map<std::string, std::string>{{"blog", "<dir>"},
                                                  {"manage.py", "#!/usr/bin/env python\n"}}));
}

// Every module the generators write is valid Python.
TEST(Generate, ModulesCompile) {
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    Project p;
    harness::make_dirs(p / "blog");
    // Covers many field types in one model, so a type that is written as broken Python makes the
    // compile step fail.
    const std::vector<std::string> fields = {
        "title:CharField",     "slug:SlugField",     "body:TextField",
        "email:EmailField",    "site:URLField",      "n:IntegerField",
        "s:SmallIntegerField", "b:BigIntegerField",  "p:PositiveIntegerField",
        "f:FloatField",        "price:DecimalField", "ok:BooleanField",
        "d:DateField",         "t:TimeField",        "at:DateTimeField",
        "parent:ForeignKey",   "data:JSONField"};
    for (const char* item : {"model", "view", "form"}) {
        // A name of two words, so that forms derived from it in the generated code are compiled
        // too.
        std::vector<std::string> words = {"generate", item, "blog", "OrderItem"};
        words.insert(words.end(), fields.begin(), fields.end());
        ASSERT_EQ(harness::run_in(p.path(), words).status, 0) << item;
        // A second item with no fields goes into the same modules. This compiles the appended
        // result, with its repeated imports and empty field list, and not just a fresh file.
        ASSERT_EQ(harness::run_in(p.path(), {"generate", item, "blog", "Post"}).status, 0);
    }
    for (const char* module : {"models.py", "admin.py", "views.py", "forms.py"}) {
        // The folder is put in single quotes for the shell, which works as long as the project
        // path contains no single quote itself.
        const std::string cmd =
            "cd '" + p.path() + "/blog' && /usr/bin/python3 -B -m py_compile " + module + " 2>&1";
        // The result is 0 only when the folder change and the compilation both succeeded.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << module;
    }
    // With Django at hand, the app (a hand-written package around the
    // generated modules) also imports and passes the system checks.
    if (std::system("/usr/bin/python3 -c 'import django' 2>/dev/null") != 0) return;
    // `generate` leaves the package files to the scaffold, so they are added by hand to make the
    // app importable.
    write_file(p / "blog/__init__.py", "");
    write_file(p / "blog/migrations/__init__.py", "");
    // The admin application has its own system checks, which ask for the auth, messages and
    // session parts, their middleware and the template context processors. Removing one of these
    // would fail the check for reasons unrelated to the generated modules.
    write_file(p / "settings.py",
               "SECRET_KEY = 'x'\nINSTALLED_APPS = ['django.contrib.admin', "
               "'django.contrib.auth', 'django.contrib.contenttypes', 'django.contrib.sessions', "
               "'django.contrib.messages', 'blog']\nDATABASES = {'default': {'ENGINE': "
               "'django.db.backends.sqlite3', 'NAME': ':memory:'}}\nDEFAULT_AUTO_FIELD = "
               "'django.db.models.BigAutoField'\nTEMPLATES = [{'BACKEND': "
               "'django.template.backends.django.DjangoTemplates', 'APP_DIRS': True, 'OPTIONS': "
               "{'context_processors': ['django.contrib.auth.context_processors.auth', "
               "'django.contrib.messages.context_processors.messages', "
               "'django.template.context_processors.request']}}]\nMIDDLEWARE = "
               "['django.contrib.sessions.middleware.SessionMiddleware', "
               "'django.contrib.auth.middleware.AuthenticationMiddleware', "
               "'django.contrib.messages.middleware.MessageMiddleware']\n");
    // setup() must come before the imports, since models cannot be defined until the applications
    // are loaded. Forms and views are imported by name so that an error in them fails the script.
    // The check command raises on an error, which gives a non-zero exit.
    write_file(p / "check.py", "import django\ndjango.setup()\n"
                               "import blog.models, blog.admin, blog.forms, blog.views\n"
                               "from django.core.management import call_command\n"
                               "call_command('check', 'blog')\n");
    // Python puts the script's folder on its import path, so both settings.py and the app are
    // found there. The output is thrown away and the exit status decides; run the same command by
    // hand to see a failure.
    const std::string cmd = "cd '" + p.path() +
                            "' && DJANGO_SETTINGS_MODULE=settings /usr/bin/python3 -B check.py "
                            ">/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

} // namespace
