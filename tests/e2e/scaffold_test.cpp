// `generate template` and `scaffold`, run as a user would, against the bytes
// the stack must hold.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "../fixtures/my_shop_order_item.hpp"
#include "harness.hpp"

namespace {

using harness::io_report;

using Files = std::map<std::string, std::string>;

// The app, model and fields belong together with the fixture pages and the output texts below; a
// change here needs the same change there.
const std::vector<std::string> scaffold_args = {"scaffold", "my_shop", "OrderItem",
                                                "first_name:CharField", "is_active:BooleanField"};
const std::vector<std::string> template_args = {"generate",
                                                "template",
                                                "my_shop",
                                                "OrderItem",
                                                "first_name:CharField",
                                                "is_active:BooleanField"};

// Works on a copy, so the shared argument lists stay as they are. The option goes before the
// subcommand: "--force scaffold my_shop ...".
std::vector<std::string> forced(std::vector<std::string> args) {
    args.insert(args.begin(), "--force");
    return args;
}

// Ends the output of both commands when they succeed. A run that stops at an existing file does
// not print it.
const std::string next_steps = "\n"
                               "Next steps:\n"
                               "  1. Add 'my_shop' to INSTALLED_APPS\n"
                               "  2. Include URLs: path(\"my_shop/\", include(\"my_shop.urls\")),\n"
                               "  3. python manage.py makemigrations my_shop && python manage.py "
                               "migrate\n"
                               "  4. python manage.py runserver  \u2014 open /my_shop/ to view\n";

// The success lines are split into three strings at the points where a run can stop, so that a
// test can expect just the part printed until then.
const std::string templates_line = "\u2705 Templates for 'OrderItem' generated\n";
const std::string python_lines = "\u2705 Model 'OrderItem' generated\n"
                                 "\u2705 Form 'OrderItem' generated\n"
                                 "\u2705 Views for 'OrderItem' generated\n";
const std::string urls_line = "\u2705 URLs for 'OrderItem' generated\n";

// Lists thirteen files in the order printed, which is not the sorted order of a Files map. The
// text is the same for a forced run and for one that keeps an existing apps.py, so "create" does
// not prove that a file was new.
const std::string summary =
    "\n"
    "\u2705 Scaffolded OrderItem in app 'my_shop'\n"
    "\n"
    "      create  my_shop/__init__.py\n"
    "      create  my_shop/migrations/__init__.py\n"
    "      create  my_shop/apps.py\n"
    "      create  my_shop/models.py\n"
    "      create  my_shop/admin.py\n"
    "      create  my_shop/forms.py\n"
    "      create  my_shop/views.py\n"
    "      create  my_shop/urls.py\n"
    "      create  my_shop/templates/my_shop/base.html\n"
    "      create  my_shop/templates/my_shop/orderitem_list.html\n"
    "      create  my_shop/templates/my_shop/orderitem_detail.html\n"
    "      create  my_shop/templates/my_shop/orderitem_form.html\n"
    "      create  my_shop/templates/my_shop/orderitem_confirm_delete.html\n";

// Has to stand below its parts: globals in one source file are initialized from top to bottom, and
// a part further down would still be empty here.
const std::string scaffold_out = python_lines + urls_line + templates_line + summary + next_steps;

// Expects the full path of the file, unlike the summary, whose paths start at the project root.
std::string file_exists_report(const std::string& path) {
    return "error: file already exists\n\n  refusing to overwrite:\n    " + path +
           "\n\nhint: pass --force to overwrite existing files.\n";
}

// The five pages, relative to the app folder.
Files pages() {
    // Folders are listed too, because snapshot() reports them and the maps are compared whole.
    return {
        {"templates", "<dir>"},
        {"templates/my_shop", "<dir>"},
        {"templates/my_shop/base.html", fixture::base_html},
        {"templates/my_shop/orderitem_list.html", fixture::list_html},
        {"templates/my_shop/orderitem_detail.html", fixture::detail_html},
        {"templates/my_shop/orderitem_form.html", fixture::form_html},
        {"templates/my_shop/orderitem_confirm_delete.html", fixture::confirm_delete_html},
    };
}

// The package and the Python modules, relative to the app folder.
Files python_stack() {
    // Both __init__.py files are expected to exist and be empty.
    return {
        {"__init__.py", ""},
        {"migrations", "<dir>"},
        {"migrations/__init__.py", ""},
        {"apps.py", fixture::apps_py},
        {"models.py", fixture::models_py},
        {"admin.py", fixture::admin_py},
        {"forms.py", fixture::forms_py},
        {"views.py", fixture::views_py},
        {"urls.py", fixture::urls_py},
    };
}

// merge() leaves a key behind when it exists on both sides, but the two maps share none: 9 and 7
// entries give 16, of which 13 are files and 3 folders.
Files full_stack() {
    Files all = python_stack();
    all.merge(pages());
    return all;
}

// Entries of `changes` win over those of `files`, and new ones are added; nothing can be removed
// this way. With {a: 1, b: 2} and {b: 3, c: 4} the result is {a: 1, b: 3, c: 4}.
Files with(Files files, const Files& changes) {
    for (const auto& [k, v] : changes) files[k] = v;
    return files;
}

// Turns a map in the form of a snapshot back into folders and files, but has no case for links or
// special files. Some callers name a file without its folders, so write_file() has to create
// those.
void write_tree(const std::string& root, const Files& files) {
    for (const auto& [rel, content] : files) {
        if (content == "<dir>")
            harness::make_dirs(root + "/" + rel);
        else
            harness::write_file(root + "/" + rel, content);
    }
}

// ---- generate template ----------------------------------------------------

TEST(GenerateTemplate, CreatesOnlyTheTemplateFolderInAMissingApp) {
    harness::Project p;
    const auto r = harness::run_in(p.path(), template_args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, templates_line + next_steps);
    // The app folder did not exist before. An exact match shows that the command adds no
    // __init__.py or other Python file to it.
    EXPECT_EQ(harness::snapshot(p / "my_shop"), pages());
}

// base.html is the first page to be written, so it is the one named in the refusal. A refused run
// exits with 1, prints nothing on stdout and reports on stderr.
TEST(GenerateTemplate, SecondRunStopsAtBaseAndChangesNothing) {
    harness::Project p;
    ASSERT_EQ(harness::run_in(p.path(), template_args).status, 0);
    const Files before = harness::snapshot(p.path());
    const auto r = harness::run_in(p.path(), template_args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, file_exists_report(p / "my_shop/templates/my_shop/base.html"));
    EXPECT_EQ(harness::snapshot(p.path()), before);
}

TEST(GenerateTemplate, ForceReplacesAllFivePages) {
    harness::Project p;
    Files stale;
    // Folders keep their "<dir>" mark so that write_tree() creates them. Each page gets a text
    // that no real page has, so one that was not replaced would show in the comparison.
    for (const auto& [rel, content] : pages()) stale[rel] = content == "<dir>" ? content : "old\n";
    write_tree(p / "my_shop", stale);
    // --force may follow the subcommand as well.
    std::vector<std::string> args = template_args;
    // Gives "generate --force template my_shop ...", where forced() would put the option first.
    args.insert(args.begin() + 1, "--force");
    const auto r = harness::run_in(p.path(), args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, templates_line + next_steps);
    EXPECT_EQ(harness::snapshot(p / "my_shop"), pages());
}

// base.html is shared by all models of an app, so a second model collides with it although its own
// four pages are new. Forcing the run replaces the shared page and leaves the first model's pages
// alone.
TEST(GenerateTemplate, SecondModelOfTheSameAppMeetsTheFirstOnesBase) {
    harness::Project p;
    ASSERT_EQ(harness::run_in(p.path(), template_args).status, 0);
    const Files first = harness::snapshot(p / "my_shop");
    const std::vector<std::string> second = {"generate", "template", "my_shop", "Customer"};

    const auto refused = harness::run_in(p.path(), second);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, file_exists_report(p / "my_shop/templates/my_shop/base.html"));
    EXPECT_EQ(harness::snapshot(p / "my_shop"), first);

    const auto r = harness::run_in(p.path(), forced(second));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\u2705 Templates for 'Customer' generated\n" + next_steps);
    const Files after = harness::snapshot(p / "my_shop");
    const std::string dir = "templates/my_shop/";
    std::string base = fixture::base_html;
    // Derives the expected page from the fixture by exchanging the model's plural name. 11 is the
    // length of "Order Items", and the loop ends because "Customers" does not contain the text
    // searched for.
    for (std::size_t at; (at = base.find("Order Items")) != std::string::npos;) {
        base.replace(at, 11, "Customers");
    }
    EXPECT_EQ(after.at(dir + "base.html"), base);
    for (const char* page : {"list", "detail", "form", "confirm_delete"}) {
        const std::string name = std::string("orderitem_") + page + ".html";
        EXPECT_EQ(after.at(dir + name), first.at(dir + name)) << name;
        EXPECT_TRUE(after.contains(dir + "customer_" + page + ".html")) << page;
    }
    // This model was given no fields, so its list page shows the object itself in a single cell.
    EXPECT_NE(after.at(dir + "customer_list.html").find("<td>{{ item }}</td>"), std::string::npos);
    // Only the list, detail, form and confirm_delete pages are new; base.html was replaced in
    // place. That makes 7 entries grow to 11.
    EXPECT_EQ(after.size(), first.size() + 4);
}

// The pages are checked and written one after the other, not all checked beforehand, and a stop
// does not take back what was written.
TEST(GenerateTemplate, StopsAtAnExistingListPageAfterWritingBase) {
    harness::Project p;
    harness::write_file(p / "my_shop/templates/my_shop/orderitem_list.html", "mine\n");
    const auto r = harness::run_in(p.path(), template_args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, file_exists_report(p / "my_shop/templates/my_shop/orderitem_list.html"));
    // base.html stays although the run failed, and the three pages after the list are absent
    // because the run ended at the first conflict.
    EXPECT_EQ(harness::snapshot(p / "my_shop"),
              (Files{{"templates", "<dir>"},
                     {"templates/my_shop", "<dir>"},
                     {"templates/my_shop/base.html", fixture::base_html},
                     {"templates/my_shop/orderitem_list.html", "mine\n"}}));
}

TEST(GenerateTemplate, AFileInThePlaceOfTheAppFolderIsAnIoError) {
    harness::Project p;
    harness::write_file(p / "my_shop", "not a folder\n");
    // Forced, to show that --force replaces pages but does not clear away a file that stands where
    // a folder is needed.
    const auto r = harness::run_in(p.path(), forced(template_args));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, io_report("Not a directory (os error 20)"));
    EXPECT_EQ(harness::read_file(p / "my_shop"), "not a folder\n");
}

// ---- scaffold -------------------------------------------------------------

TEST(Scaffold, FreshProjectGetsTheThirteenFilesAndTheClosingOutput) {
    harness::Project p;
    // The run starts two levels below the project root, so the tool has to find the root by
    // itself.
    harness::make_dirs(p / "deep/below");
    // Paths in the summary are relative to the project root, not to the cwd.
    const auto r = harness::run_in(p / "deep/below", scaffold_args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, scaffold_out);
    EXPECT_EQ(harness::snapshot(p / "my_shop"), full_stack());
    // Nothing may appear in the folder the tool was started from.
    EXPECT_FALSE(harness::exists(p / "deep/below/my_shop"));

    const Files before = harness::snapshot(p.path());
    // The second run starts at the root and stops at __init__.py, the first file of the stack, so
    // the whole project must stay as it was.
    const auto again = harness::run_in(p.path(), scaffold_args);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, file_exists_report(p / "my_shop/__init__.py"));
    EXPECT_EQ(harness::snapshot(p.path()), before);
}

// `scaffold` over an app that is there already, by what the app folder holds.
TEST(Scaffold, ExistingAppTable) {
    // One row of the table: what the app folder holds before, how the tool is called, and what it
    // must print and leave behind. `err` is a function because the message contains the path of a
    // temporary project that the loop creates later.
    struct Case {
        const char* name;
        Files before; // relative to the app folder; empty: the folder alone
        bool force;
        int status;
        std::string out;
        std::function<std::string(const harness::Project&)> err;
        Files after;
    };
    const auto no_error = [](const harness::Project&) { return std::string(); };
    const auto exists_at = [](const char* rel) {
        // Captures just the relative path; the project is passed in when the row is checked. The
        // pointer stays valid because the rows pass string literals.
        return [rel](const harness::Project& p) {
            return file_exists_report(p / (std::string("my_shop/") + rel));
        };
    };
    // Has a file in the way at nearly every step of the scaffold, so the forced run over it must
    // replace each of these.
    const Files two_models = {
        {"models.py", "from django.db import models\n\nclass A(models.Model):\n    pass\n\n"
                      "class B(models.Model):\n    pass\n"},
        {"admin.py", "# registrations of A and B\n"},
        {"forms.py", "# forms of A and B\n"},
        {"views.py", "# views of A and B\n"},
        {"urls.py", "# routes of A and B\n"},
        {"templates/my_shop/base.html", "old base\n"},
        {"templates/my_shop/orderitem_list.html", "old list\n"},
    };
    // Files that scaffolding OrderItem never writes, among them a page of another model in the
    // same template folder. They must survive a forced run.
    const Files untouched = {
        {"services.py", "def helper():\n    pass\n"},
        {"migrations/0001_initial.py", "# migration\n"},
        {"templates/my_shop/a_list.html", "page of A\n"},
    };
    // The rows also pin the order of work. Package files come first and print nothing, so a stop
    // at __init__.py, migrations/__init__.py or views.py leaves stdout empty, though files written
    // by then remain. A stop at urls.py follows the three Python lines, and one at base.html
    // follows the URLs line as well. An existing apps.py is kept without stopping the run. In the
    // views.py row models.py holds just its import line, as the model is filled in by a later
    // step.
    const Case cases[] = {
        {"empty app folder", {}, false, 0, scaffold_out, no_error, full_stack()},
        {"empty app folder, forced", {}, true, 0, scaffold_out, no_error, full_stack()},
        {"own apps.py kept byte for byte",
         {{"apps.py", "# my own config\r\n\tkept\n"}},
         false,
         0,
         scaffold_out,
         no_error,
         with(full_stack(), {{"apps.py", "# my own config\r\n\tkept\n"}})},
        {"own apps.py replaced when forced",
         {{"apps.py", "# my own config\n"}},
         true,
         0,
         scaffold_out,
         no_error,
         full_stack()},
        {"urls.py present stops the run after the Python blocks",
         {{"urls.py", "# mine\n"}},
         false,
         1,
         python_lines,
         exists_at("urls.py"),
         with(python_stack(), {{"urls.py", "# mine\n"}})},
        {"urls.py present, forced",
         {{"urls.py", "# mine\n"}},
         true,
         0,
         scaffold_out,
         no_error,
         full_stack()},
        {"a page present stops the last step",
         {{"templates/my_shop/base.html", "mine\n"}},
         false,
         1,
         python_lines + urls_line,
         exists_at("templates/my_shop/base.html"),
         with(python_stack(), {{"templates", "<dir>"},
                               {"templates/my_shop", "<dir>"},
                               {"templates/my_shop/base.html", "mine\n"}})},
        {"__init__.py present",
         {{"__init__.py", "# mine\n"}, {"models.py", "# models\n"}},
         false,
         1,
         "",
         exists_at("__init__.py"),
         {{"__init__.py", "# mine\n"}, {"models.py", "# models\n"}}},
        {"only migrations/__init__.py present",
         {{"migrations/__init__.py", "# mine\n"}},
         false,
         1,
         "",
         exists_at("migrations/__init__.py"),
         {{"__init__.py", ""}, {"migrations", "<dir>"}, {"migrations/__init__.py", "# mine\n"}}},
        {"views.py present after the first three",
         {{"views.py", "# mine\n"}},
         false,
         1,
         "",
         exists_at("views.py"),
         {{"__init__.py", ""},
          {"migrations", "<dir>"},
          {"migrations/__init__.py", ""},
          {"models.py", "from django.db import models\n"},
          {"views.py", "# mine\n"}}},
        {"forced over two models replaces the stack and keeps other files",
         with(two_models, untouched), true, 0, scaffold_out, no_error,
         with(full_stack(), with(untouched, {{"templates/my_shop/a_list.html", "page of A\n"}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each row, so that no row meets files left by another.
        harness::Project p;
        // Needed for rows with an empty `before`, where write_tree() creates nothing and the app
        // folder would be missing.
        harness::make_dirs(p / "my_shop");
        write_tree(p / "my_shop", c.before);
        const auto r = harness::run_in(p.path(), c.force ? forced(scaffold_args) : scaffold_args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err(p));
        // Compares the whole app folder, so a failed run is also checked for files it should not
        // have reached.
        EXPECT_EQ(harness::snapshot(p / "my_shop"), c.after);
    }
}

TEST(Scaffold, SymlinkedAppFolderReceivesThePackage) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "plain");
        harness::Project p;
        harness::make_dirs(p / "elsewhere/shop");
        // A relative target is resolved from the folder that holds the link, here the project
        // root.
        ASSERT_EQ(symlink("elsewhere/shop", (p / "my_shop").c_str()), 0);
        const auto r = harness::run_in(p.path(), force ? forced(scaffold_args) : scaffold_args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, scaffold_out);
        EXPECT_EQ(harness::snapshot(p / "elsewhere/shop"), full_stack());
        const Files top = harness::snapshot(p.path());
        // snapshot() does not follow links, so this shows that my_shop is still the link and was
        // not replaced by a real folder.
        EXPECT_EQ(top.at("my_shop"), "-> elsewhere/shop");
    }
}

// --force makes no difference here: the file is neither replaced nor removed. The error is number
// 17, whereas `generate template` reports 20 for the same obstacle, so the two commands cannot
// share one expected text.
TEST(Scaffold, AppPathThatIsARegularFileFailsAtTheFirstPackageFile) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "plain");
        harness::Project p;
        harness::write_file(p / "my_shop", "a file\n");
        const Files before = harness::snapshot(p.path());
        const auto r = harness::run_in(p.path(), force ? forced(scaffold_args) : scaffold_args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, io_report("File exists (os error 17)"));
        // Taken over the whole project, so the failed run may not leave anything beside the file
        // either.
        EXPECT_EQ(harness::snapshot(p.path()), before);
    }
}

} // namespace
