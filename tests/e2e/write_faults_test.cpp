// The write path under the faults that users' machines give it: size and
// memory limits with every signal at its default, a failing system call
// injected by strace at every point of a run, the process killed at every
// write, pipes, access lists and attributes, bind-mounted files and full file
// systems. One table: each row lays out a project, runs the built binary and
// checks the status, the output and every entry of the tree with its bytes,
// mode, owner, hard links, extended attributes and inode flags. A temporary
// file left behind shows as an entry that should not be there.
//
// A row runs once with exact expectations, or sweeps a fault over every
// point of the run (every Nth call of each system call the write path
// makes). After a swept fault the run must have failed cleanly or done its
// work: every file as before, as after a clean run, or at a stage the
// command passes through on the way (an app package freshly laid out);
// every progress line printed stands for work that is on disk.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/magic.h>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "harness.hpp"

namespace {

using harness::io_report;

using harness::Entry;
using harness::Tree;

const std::string strace_bin = "/usr/bin/strace";
const std::string import_line = "from django.db import models\n";

const std::string eio = io_report("Input/output error (os error 5)");
const std::string too_large = io_report("File too large (os error 27)");
const std::string no_space = io_report("No space left on device (os error 28)");
const std::string no_reader = io_report("No such device or address (os error 6)");
const std::string no_memory = io_report("Cannot allocate memory (os error 12)");

std::vector<std::string> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}
const auto scaffold = words({"scaffold", "blog", "Post", "title:CharField"});
const auto force_scaffold = words({"--force", "scaffold", "blog", "Post", "title:CharField"});
const auto gen_model = words({"generate", "model", "blog", "Post", "title:CharField"});
const auto gen_view = words({"generate", "view", "blog", "Post"});
const auto gen_form = words({"generate", "form", "blog", "Post"});
const auto gen_template = words({"generate", "template", "blog", "Post", "title:CharField"});
const auto force_template =
    words({"--force", "generate", "template", "blog", "Post", "title:CharField"});

const std::vector<std::string> page_names = {"base.html", "post_list.html", "post_detail.html",
                                             "post_form.html", "post_confirm_delete.html"};
const std::string pages = "blog/templates/blog/";
const std::string next_steps =
    "\nNext steps:\n  1. Add 'blog' to INSTALLED_APPS\n  2. Include URLs: path(\"blog/\", "
    "include(\"blog.urls\")),\n  3. python manage.py makemigrations blog && python manage.py "
    "migrate\n  4. python manage.py runserver  \u2014 open /blog/ to view\n";

std::string base_name(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

void must(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool is_root() {
    return ::geteuid() == 0;
}

bool sanitized() {
#ifdef BRUND_SANITIZED
    return true;
#else
    return false;
#endif
}

// ---------------------------------------------------------------- places

// A layout that this machine cannot give (no access lists, no rights to
// mount): the row is skipped, saying why.
struct Unsupported : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file system mounted for one row, unmounted when the row ends.
class Mount {
  public:
    Mount(const std::string& source, const std::string& target, const char* type,
          unsigned long flags, const std::string& options) {
        if (::mount(source.c_str(), target.c_str(), type, flags,
                    options.empty() ? nullptr : options.c_str()) != 0) {
            throw Unsupported("cannot mount " + target + ": " + std::strerror(errno));
        }
        target_ = target;
    }
    ~Mount() { ::umount2(target_.c_str(), MNT_DETACH); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

  private:
    std::string target_;
};

bool is_tmpfs(const std::string& path) {
    struct statfs fs;
    return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

enum class Place {
    Default,    // the system's temporary folder (ext4 on the usual machine)
    Tmpfs,      // a memory file system
    SmallTmpfs, // a memory file system of 64 KiB, mounted for the row (root)
};

// Where a scene's project lives: a folder of the right kind, with whatever
// was mounted for it. Each scene on a small file system gets one of its own.
struct Site {
    explicit Site(Place place) {
        if (place == Place::Default) return;
        if (place == Place::Tmpfs && is_tmpfs("/dev/shm")) {
            base = "/dev/shm";
            return;
        }
        if (!is_root()) throw Unsupported("needs root to mount a tmpfs");
        holder.emplace();
        const std::string size = place == Place::SmallTmpfs ? "size=64k" : "size=64m";
        mount.emplace("tmpfs", holder->path(), "tmpfs", 0, size);
        base = holder->path();
    }

    std::optional<harness::TempDir> holder;
    std::optional<Mount> mount;
    std::string base; // empty: the system's temporary folder
};

// ---------------------------------------------------------------- scenes

struct Scene {
    explicit Scene(Place place)
        : site(place),
          project(site.base.empty() ? harness::Project() : harness::Project(site.base)) {
        options.cwd = project.path();
    }
    ~Scene() {
        // Mounts inside the project go before the project itself.
        while (!mounts.empty()) mounts.pop_back();
    }
    std::string operator/(const std::string& rel) const { return project / rel; }

    Site site;
    harness::Project project;
    harness::Options options;
    std::vector<std::unique_ptr<Mount>> mounts;
};

using Layout = std::function<void(Scene&)>;

void write(const Scene& s, const std::string& rel, const std::string& text) {
    harness::write_file(s / rel, text);
}

// An app made by a clean scaffold of another model, so that every file of
// the stack is there with other content.
void note_app(Scene& s) {
    const auto r =
        harness::run_in(s.project.path(), {"scaffold", "blog", "Note", "body:TextField"});
    if (r.status != 0) throw std::runtime_error("setup scaffold failed: " + r.err);
    // Pages named for Post, as an earlier scaffold of Post would have left.
    for (std::size_t i = 1; i < page_names.size(); ++i) {
        write(s, pages + page_names[i], "<p>old " + page_names[i] + "</p>\n");
    }
}

// Modules of an app that the generators extend: models.py without the import.
void modules(Scene& s) {
    write(s, "blog/models.py", "# the blog's models, written by hand\n");
    write(s, "blog/admin.py", "from django.contrib import admin\n");
    write(s, "blog/views.py", "from django.shortcuts import render\n");
    write(s, "blog/forms.py", "from django import forms\n");
}

void old_pages(Scene& s) {
    for (const std::string& page : page_names) write(s, pages + page, "<p>old " + page + "</p>\n");
}

// Every regular file of the app, as a relative path.
std::vector<std::string> app_files(const Scene& s) {
    std::vector<std::string> out;
    for (const auto& [path, e] : harness::inspect(s.project.path())) {
        if (e.kind == "file" && path.starts_with("blog/")) out.push_back(path);
    }
    return out;
}

// The app's files moved to real/ and replaced by symbolic links to them.
Layout linked(Layout layout) {
    return [layout](Scene& s) {
        layout(s);
        for (const std::string& rel : app_files(s)) {
            const std::string real = s / ("real/" + rel);
            harness::make_dirs(real.substr(0, real.find_last_of('/')));
            must(::rename((s / rel).c_str(), real.c_str()) == 0, "rename " + rel);
            // Relative, so that every scene of a row has the same links.
            std::string up;
            for (const char c : rel) {
                if (c == '/') up += "../";
            }
            must(::symlink((up + "real/" + rel).c_str(), (s / rel).c_str()) == 0, "symlink " + rel);
        }
    };
}

// The app's files with a second name each in links/.
Layout hard_linked(Layout layout) {
    return [layout](Scene& s) {
        layout(s);
        for (const std::string& rel : app_files(s)) {
            const std::string other = s / ("links/" + rel);
            harness::make_dirs(other.substr(0, other.find_last_of('/')));
            must(::link((s / rel).c_str(), other.c_str()) == 0, "link " + rel);
        }
    };
}

Layout both(Layout first, Layout second) {
    return [first, second](Scene& s) {
        first(s);
        second(s);
    };
}

void fifo(const Scene& s, const std::string& rel) {
    harness::make_dirs((s / rel).substr(0, (s / rel).find_last_of('/')));
    must(::mkfifo((s / rel).c_str(), 0644) == 0, "mkfifo " + rel);
}

void shell(const std::string& command) {
    if (std::system((command + " 2>/dev/null").c_str()) != 0) {
        throw Unsupported("this file system refuses: " + command);
    }
}

// ---------------------------------------------------------------- trees

// The tree a successful run must leave: every entry that was there keeps
// what it was but its bytes, which are those of `clean`; new entries are as
// in `clean`, with the modes of new files and folders less the umask.
Tree done(const Tree& before, const Tree& clean) {
    Tree out = clean;
    for (auto& [path, e] : out) {
        if (const auto it = before.find(path); it != before.end()) {
            const std::string data = e.data;
            e = it->second;
            e.data = data;
        }
    }
    return out;
}

// `base` with the entries named taken from `from` (or removed when absent there).
Tree with(Tree base, const Tree& from, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (const auto it = from.find(path); it != from.end()) {
            base[path] = it->second;
        } else {
            base.erase(path);
        }
    }
    return base;
}

// ---------------------------------------------------------------- rows

enum class Fault {
    Once,     // one run, exact expectations
    Eio,      // EIO from the Nth call, for every N and every call of `eio_calls`
    KillEach, // SIGKILL at the Nth write, for every N
};

// The calls of the write path (metadata queries are newfstatat here).
const std::vector<std::string> eio_calls = {
    "newfstatat", "openat",    "close",  "read",   "write",    "pwrite64", "ftruncate",
    "mkdir",      "rename",    "linkat", "unlink", "readlink", "fchown",   "fchmod",
    "flistxattr", "fgetxattr", "ioctl",  "fcntl",  "getcwd"};

struct Expect {
    int status = 1;
    std::string err;                // exact
    std::optional<std::string> out; // exact when given
    // The tree afterwards, from the tree before and that of a clean run of
    // the same command on the same layout. Default: unchanged.
    std::function<Tree(const Tree& before, const Tree& clean)> tree;
};

struct Row {
    std::string name;
    Layout layout;
    std::vector<std::string> args;
    Fault fault = Fault::Once;
    Expect expect; // for Fault::Once
    Place place = Place::Default;
    bool needs_root = false;
    bool needs_unsanitized = false; // limits and injected calls would hit the sanitizer runtime
    // Sweeps: further contents that a file may hold after a run that
    // stopped part-way (the stages the command passes through).
    std::function<std::vector<std::string>(const std::string& path, const Tree& before)> stages;
    // Options of the faulty run only (limits); the layout sets the rest.
    std::function<void(harness::Options&)> limit;
    // A single run in which the close that ends the writing of this file
    // (relative to the project) fails with EIO.
    std::string close_fails_after_writing;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// The package that create_app lays out, at the stage before the blocks.
std::vector<std::string> package_stage(const std::string& path, const Tree&) {
    const std::string name = base_name(path);
    if (name == "models.py") return {import_line};
    if (name == "views.py" || name == "forms.py" || name == "admin.py" || name == "__init__.py") {
        return {""};
    }
    return {};
}

// models.py with the import line put in front, before the block follows.
std::vector<std::string> import_stage(const std::string& path, const Tree& before) {
    if (base_name(path) != "models.py") return {};
    const auto it = before.find(path);
    if (it == before.end() || it->second.kind != "file") return {};
    return {import_line + it->second.data};
}

// The files that a progress line stands for.
std::vector<std::string> files_of_line(const std::string& line) {
    if (line.starts_with("\u2705 Model")) return {"models.py", "admin.py"};
    if (line.starts_with("\u2705 Form")) return {"forms.py"};
    if (line.starts_with("\u2705 Views")) return {"views.py"};
    if (line.starts_with("\u2705 URLs")) return {"urls.py"};
    if (line.starts_with("\u2705 Templates")) return page_names;
    return {};
}

std::vector<Row> rows() {
    std::vector<Row> out;
    const auto add = [&out](std::string name, Layout layout, std::vector<std::string> args,
                            Fault fault = Fault::Once) -> Row& {
        Row row;
        row.name = std::move(name);
        row.layout = std::move(layout);
        row.args = std::move(args);
        row.fault = fault;
        out.push_back(std::move(row));
        return out.back();
    };
    const auto fails = [](std::string err, std::string out = "") {
        Expect e;
        e.status = 1;
        e.err = std::move(err);
        e.out = std::move(out);
        return e;
    };
    const auto succeeds = [](std::string out) {
        Expect e;
        e.status = 0;
        e.out = std::move(out);
        e.tree = [](const Tree& before, const Tree& clean) { return done(before, clean); };
        return e;
    };
    const auto size_limit = [](unsigned long long bytes) {
        return [bytes](harness::Options& o) { o.file_size_limit = bytes; };
    };
    const std::string model_line = "\u2705 Model 'Post' generated\n";
    const std::string form_line = "\u2705 Form 'Post' generated\n";
    const std::string views_line = "\u2705 Views for 'Post' generated\n";

    // 1. A file-size limit, the signal at its default: the write fails with
    //    EFBIG and is undone.
    {
        Row& r = add(
            "SizeLimitKeepsTheModelBlockOutWhole",
            [](Scene& s) {
                write(s, "blog/models.py", import_line + std::string(880, '#') + "\n");
                write(s, "blog/admin.py", "");
            },
            gen_model);
        r.expect = fails(too_large);
        r.limit = size_limit(1024);
    }
    {
        Row& r = add("SizeLimitOnAHardLinkedModuleRewrittenInPlace", hard_linked([](Scene& s) {
                         write(s, "blog/models.py", std::string(599, '#') + "\n");
                     }),
                     gen_model);
        r.expect = fails(too_large);
        r.limit = size_limit(620);
    }
    {
        Row& r = add(
            "SizeLimitOnAFreshScaffoldLeavesViewsEmpty", [](Scene&) {}, scaffold);
        r.expect = fails(too_large, model_line + form_line);
        r.expect.tree = [](const Tree& before, const Tree& clean) {
            Tree t =
                with(before, clean,
                     {"blog", "blog/__init__.py", "blog/migrations", "blog/migrations/__init__.py",
                      "blog/apps.py", "blog/models.py", "blog/admin.py", "blog/forms.py",
                      "blog/views.py", "blog/templates", "blog/templates/blog"});
            t["blog/views.py"].data = ""; // as the package left it
            return t;
        };
        r.limit = size_limit(1024);
    }
    {
        Row& r = add("SizeLimitOnAReplacementLeavesNoTemporaryFile", old_pages, force_template);
        r.expect = fails(too_large);
        r.limit = size_limit(1024);
    }

    // 2. (and 6.) A failing call at every point of every command, on plain,
    //    linked and hard-linked modules: no failed query taken for "absent",
    //    no failed close left unrestored.
    add(
        "EioEverywhereInAFreshScaffold", [](Scene&) {}, scaffold, Fault::Eio)
        .stages = package_stage;
    add(
        "EioEverywhereInFreshTemplates", [](Scene&) {}, gen_template, Fault::Eio);
    struct Kind {
        const char* name;
        std::function<Layout(Layout)> make;
    };
    const Kind kinds[] = {
        {"Plain", [](Layout l) { return l; }},
        {"Linked", [](Layout l) { return linked(l); }},
        {"HardLinked", [](Layout l) { return hard_linked(l); }},
    };
    for (const Kind& kind : kinds) {
        const std::string k = kind.name;
        add("EioEverywhereInAForcedScaffold" + k, kind.make(note_app), force_scaffold, Fault::Eio)
            .stages = package_stage;
        add("EioEverywhereInForcedTemplates" + k, kind.make(old_pages), force_template, Fault::Eio);
        add("EioEverywhereInTemplatesOverPages" + k, kind.make(old_pages), gen_template,
            Fault::Eio);
        const std::pair<const char*, std::vector<std::string>> items[] = {
            {"Model", gen_model}, {"View", gen_view}, {"Form", gen_form}};
        for (const auto& [item, args] : items) {
            add("EioEverywhereInGenerate" + std::string(item) + k, kind.make(modules), args,
                Fault::Eio)
                .stages = import_stage;
        }
    }

    // 6. A close that fails after a rewrite in place, or an append: the old
    //    bytes are put back (sweeps cannot tell this from a finished step).
    const std::pair<const char*, std::vector<std::string>> closes[] = {{"models.py", gen_model},
                                                                       {"views.py", gen_view}};
    for (const auto& [module, args] : closes) {
        Row& r = add("FailedCloseAfterWriting" + std::string(module == std::string("models.py")
                                                                 ? "AHardLinkedModelsPy"
                                                                 : "ViewsPy"),
                     hard_linked(modules), args);
        r.close_fails_after_writing = std::string("blog/") + module;
        r.expect = fails(eio);
        r.needs_unsanitized = true;
    }
    {
        Row& r =
            add("FailedCloseAfterRewritingAHardLinkedPage", hard_linked(old_pages), force_template);
        r.close_fails_after_writing = pages + "base.html";
        r.expect = fails(eio);
        r.needs_unsanitized = true;
    }

    // 3. Pipes where the stack goes: refused at once, nothing blocks.
    {
        Row& r = add(
            "PipeAsUrlsPyForced", [](Scene& s) { fifo(s, "blog/urls.py"); }, force_scaffold);
        r.expect = fails(no_reader, model_line + form_line + views_line);
        r.expect.tree = [](const Tree& before, const Tree& clean) {
            return with(before, clean,
                        {"blog/__init__.py", "blog/migrations", "blog/migrations/__init__.py",
                         "blog/apps.py", "blog/models.py", "blog/admin.py", "blog/forms.py",
                         "blog/views.py"});
        };
    }
    {
        Row& r = add(
            "PipeAsAPageForced", [](Scene& s) { fifo(s, pages + "post_detail.html"); },
            force_template);
        r.expect = fails(no_reader);
        r.expect.tree = [](const Tree& before, const Tree& clean) {
            return with(before, clean, {pages + "base.html", pages + "post_list.html"});
        };
    }
    add(
        "PipeAsAPackageFileForced", [](Scene& s) { fifo(s, "blog/__init__.py"); }, force_scaffold)
        .expect = fails(no_reader);

    // 4. Access lists, extended attributes and inode flags survive a
    //    rewrite, and no permission gets wider.
    const std::pair<const char*, std::string> marks[] = {
        {"AccessListKept", "setfacl -m u:nobody:rw blog/models.py"},
        {"ExtendedAttributeKept", "setfattr -n user.k -v v blog/models.py"},
        {"InodeFlagKept", "chattr +A blog/models.py"},
        {"FolderDefaultAccessListNotTakenOn", "setfacl -d -m u:nobody:rwx blog"},
    };
    for (const auto& [name, command] : marks) {
        add(name,
            both(modules,
                 [command](Scene& s) { shell("cd '" + s.project.path() + "' && " + command); }),
            gen_model)
            .expect = succeeds(model_line);
    }
    add("AccessListOfAPageKept",
        both(old_pages,
             [](Scene& s) {
                 shell("setfacl -m g:nogroup:r '" + (s / (pages + "base.html")) + "'");
             }),
        force_template)
        .expect = succeeds("\u2705 Templates for 'Post' generated\n" + next_steps);

    // 5. Where the replacement cannot be made but a plain write fits.
    {
        Row& r =
            add("BindMountedModule",
                both(modules,
                     [](Scene& s) {
                         write(s, "outside/models.py", "# bound into the app\n");
                         s.mounts.push_back(std::make_unique<Mount>(
                             s / "outside/models.py", s / "blog/models.py", nullptr, MS_BIND, ""));
                     }),
                gen_model);
        r.expect = succeeds(model_line);
        r.needs_root = true;
    }
    {
        // 36 KiB of models without the import, whole pages, on a file
        // system of 64 KiB that then has 12 KiB free: a second copy does not
        // fit, the import line in front (one more page) does.
        Row& r = add("NoRoomForASecondCopy",
                     both(modules,
                          [](Scene& s) {
                              write(s, "blog/models.py", std::string(36 * 1024 - 1, '#') + "\n");
                          }),
                     gen_model);
        r.expect = succeeds(model_line);
        r.place = Place::SmallTmpfs;
    }
    {
        Row& r = add("NoRoomAtAll",
                     both(modules,
                          [](Scene& s) {
                              write(s, "blog/models.py", std::string(36 * 1024 - 1, '#') + "\n");
                              // The rest of the file system, so that not one more page fits.
                              const int fd =
                                  ::open((s / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
                              const std::string page(4096, 'f');
                              while (::write(fd, page.data(), page.size()) > 0) {
                              }
                              ::close(fd);
                          }),
                     gen_model);
        r.expect = fails(no_space);
        r.place = Place::SmallTmpfs;
    }

    // 7. Memory exhausted: the module cannot be held, so nothing is written.
    {
        Row& r = add("ModuleLargerThanTheMemoryLimit",
                     both(modules,
                          [](Scene& s) {
                              write(s, "blog/models.py", std::string((200 << 20) - 1, '#') + "\n");
                          }),
                     gen_model);
        r.expect = fails(no_memory);
        r.limit = [](harness::Options& o) { o.address_space_limit = 150ull << 20; };
        r.needs_unsanitized = true;
    }

    // 8. Killed at every write: a replaced file is old or new, and no
    //    temporary file is left, on a disk and in memory.
    for (const Place place : {Place::Default, Place::Tmpfs}) {
        const std::string where = place == Place::Default ? "OnDisk" : "InTmpfs";
        Row& a = add("KilledInAnImportRewrite" + where, modules, gen_model, Fault::KillEach);
        a.stages = import_stage;
        a.place = place;
        add("KilledInForcedTemplates" + where, old_pages, force_template, Fault::KillEach).place =
            place;
        Row& c = add("KilledInAForcedScaffold" + where, note_app, force_scaffold, Fault::KillEach);
        c.stages = package_stage;
        c.place = place;
    }
    for (Row& row : out) {
        if (row.place == Place::SmallTmpfs) row.needs_root = true;
    }
    return out;
}

// ---------------------------------------------------------------- checks

struct Clean {
    Tree before;
    Tree after; // with the metadata of what was there before (`done`)
    harness::Run run;
};

// Lays out a scene and records it before and after a run without faults.
Clean clean_run(const Row& row) {
    Scene s(row.place);
    row.layout(s);
    Clean c;
    c.before = harness::inspect(s.project.path());
    c.run = harness::run(row.args, s.options);
    c.after = done(c.before, harness::inspect(s.project.path()));
    return c;
}

// Whether `got` (or its absence) is one of the states the entry may be in.
bool allowed(const std::string& path, const std::optional<Entry>& got, const Clean& c,
             const Row& row, bool killed) {
    const auto before = c.before.find(path);
    const auto after = c.after.find(path);
    std::vector<std::optional<Entry>> states;
    states.push_back(before == c.before.end() ? std::nullopt : std::optional(before->second));
    states.push_back(after == c.after.end() ? std::nullopt : std::optional(after->second));
    if (after != c.after.end() && after->second.kind == "file") {
        std::vector<std::string> texts;
        if (row.stages) texts = row.stages(path, c.before);
        // A file that the run creates is empty from its create to its write.
        if (killed && before == c.before.end()) texts.push_back("");
        for (const std::string& text : texts) {
            Entry e = after->second;
            e.data = text;
            states.push_back(e);
        }
    }
    return std::find(states.begin(), states.end(), got) != states.end();
}

bool is_clean_failure(const harness::Run& r) {
    return r.status == 1 && (r.err == eio || r.err.starts_with("error: not a Django project\n") ||
                             r.err.starts_with("error: app not found\n") ||
                             r.err.starts_with("error: file already exists\n"));
}

bool is_failed_print(const harness::Run& r) {
    return r.status == 101 &&
           (r.err.find("failed printing to stdout: Input/output error") != std::string::npos ||
            r.err.find("failed printing to stderr: Input/output error") != std::string::npos);
}

// What is wrong with a run that a swept fault disturbed, and its tree.
std::string judge(const Row& row, const Clean& c, const harness::Run& r, const Tree& got,
                  bool killed) {
    std::string wrong;
    if (!c.run.out.starts_with(r.out)) wrong += "output is not a prefix of the clean run's\n";
    const bool as_clean = r.status == c.run.status && r.err == c.run.err && r.out == c.run.out;
    if (!killed && !as_clean && !is_clean_failure(r) && !is_failed_print(r)) {
        wrong +=
            "status " + std::to_string(r.status) + " signal " + std::to_string(r.signal) + "\n";
    }
    if (!killed && r.status == 0) {
        if (!as_clean) wrong += "status 0 with other output than the clean run's\n";
        const std::string diff = harness::differences(c.after, got);
        if (!diff.empty()) wrong += "status 0 but the work is not done:\n" + diff;
        return wrong;
    }
    std::set<std::string> paths;
    for (const auto& [p, e] : c.before) paths.insert(p);
    for (const auto& [p, e] : c.after) paths.insert(p);
    for (const auto& [p, e] : got) {
        if (!paths.contains(p)) wrong += "extra entry " + p + "\n";
    }
    for (const std::string& p : paths) {
        const auto it = got.find(p);
        const std::optional<Entry> entry =
            it == got.end() ? std::nullopt : std::optional(it->second);
        if (!allowed(p, entry, c, row, killed)) {
            wrong += "entry " + p + " in no state it may be in" +
                     (entry ? " (" + std::to_string(entry->data.size()) + " bytes)" : " (absent)") +
                     "\n";
        }
    }
    // Every progress line printed stands for its files, done.
    std::size_t start = 0;
    for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string line = r.out.substr(start, nl - start);
        for (const std::string& name : files_of_line(line)) {
            for (const auto& [p, e] : c.after) {
                if (e.kind != "file" || base_name(p) != name) continue;
                const auto it = got.find(p);
                if (it == got.end() || !(it->second == e)) {
                    wrong += "printed \"" + line + "\" but " + p + " is not done\n";
                }
            }
        }
    }
    return wrong;
}

// Whether strace met the Nth call: it marks an injected error, and a
// process that it killed.
bool injected(const std::string& trace) {
    if (!harness::exists(trace)) return false;
    const std::string text = harness::read_file(trace);
    return text.find("(INJECTED)") != std::string::npos ||
           text.find("killed by SIGKILL") != std::string::npos;
}

// The command under strace, `trace` written with the paths of descriptors.
harness::Run run_traced(Scene& s, const Row& row, const std::string& trace,
                        const std::vector<std::string>& filters) {
    std::vector<std::string> args = {"-y", "-o", trace};
    for (const std::string& filter : filters) {
        args.push_back("-e");
        args.push_back(filter);
    }
    args.push_back(harness::brund_bin);
    args.insert(args.end(), row.args.begin(), row.args.end());
    harness::Options options = s.options;
    options.program = strace_bin;
    return harness::run(args, options);
}

// Which close of a run ends the writing of `rel`: the first close of its
// descriptor after a write to it, counted among all closes.
int close_after_writing(const Row& row, const std::string& rel) {
    Scene s(row.place);
    row.layout(s);
    harness::TempDir traces;
    run_traced(s, row, traces / "trace", {"trace=close,write,pwrite64"});
    const std::string file = "/" + rel + ">";
    int closes = 0;
    bool written = false;
    std::istringstream lines(harness::read_file(traces / "trace"));
    for (std::string line; std::getline(lines, line);) {
        const bool about_file = line.find(file) != std::string::npos;
        if (line.starts_with("close(")) {
            ++closes;
            if (about_file && written) return closes;
        } else if (about_file) {
            written = true;
        }
    }
    throw std::runtime_error("no close after a write to " + rel);
}

void run_once(const Row& row) {
    const Clean clean = clean_run(row);
    Scene s(row.place);
    row.layout(s);
    const Tree before = harness::inspect(s.project.path());
    if (row.limit) row.limit(s.options);
    harness::TempDir traces;
    const harness::Run r =
        row.close_fails_after_writing.empty()
            ? harness::run(row.args, s.options)
            : run_traced(s, row, traces / "trace",
                         {"trace=close", "inject=close:error=EIO:when=" +
                                             std::to_string(close_after_writing(
                                                 row, row.close_fails_after_writing))});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, row.expect.status) << r.err;
    EXPECT_EQ(r.err, row.expect.err);
    if (row.expect.out) {
        EXPECT_EQ(r.out, *row.expect.out);
    }
    const Tree want = row.expect.tree ? row.expect.tree(before, clean.after) : before;
    EXPECT_EQ(harness::differences(want, harness::inspect(s.project.path())), "");
}

// Every Nth call of each call swept, until a run no longer meets an Nth one.
void sweep(const Row& row) {
    const Clean clean = clean_run(row);
    const bool killing = row.fault == Fault::KillEach;
    const std::vector<std::string> calls =
        killing ? std::vector<std::string>{"write", "pwrite64"} : eio_calls;
    harness::TempDir traces;
    int runs = 0;
    for (const std::string& call : calls) {
        for (int n = 1;; ++n, ++runs) {
            SCOPED_TRACE(call + " #" + std::to_string(n));
            Scene s(row.place);
            row.layout(s);
            const std::string trace = traces / (call + std::to_string(n));
            std::vector<std::string> args = {"-o",
                                             trace,
                                             "-e",
                                             "trace=" + call,
                                             "-e",
                                             "inject=" + call + ":" +
                                                 (killing ? "signal=KILL" : "error=EIO") +
                                                 ":when=" + std::to_string(n),
                                             harness::brund_bin};
            args.insert(args.end(), row.args.begin(), row.args.end());
            s.options.program = strace_bin;
            const harness::Run r = harness::run(args, s.options);
            ASSERT_FALSE(r.timed_out);
            const Tree got = harness::inspect(s.project.path());
            if (!injected(trace)) {
                // Past the last such call: an undisturbed run.
                EXPECT_EQ(r.status, clean.run.status) << r.err;
                EXPECT_EQ(harness::differences(clean.after, got), "");
                break;
            }
            if (killing) {
                EXPECT_EQ(r.signal, SIGKILL);
            }
            const std::string wrong = judge(row, clean, r, got, killing);
            ASSERT_EQ(wrong, "") << "status " << r.status << ", stderr: " << r.err;
        }
    }
    testing::Test::RecordProperty("runs", runs);
}

class WriteFaults : public testing::TestWithParam<Row> {};

TEST_P(WriteFaults, StatusOutputAndEveryEntry) {
    const Row& row = GetParam();
    if (row.needs_root && !is_root()) GTEST_SKIP() << "needs root (mount, bind mount)";
    if ((row.needs_unsanitized || row.fault != Fault::Once) && sanitized()) {
        GTEST_SKIP() << "the sanitizer runtime would meet the limit or the injected calls itself";
    }
    if (row.fault != Fault::Once || !row.close_fails_after_writing.empty()) {
        ASSERT_EQ(::access(strace_bin.c_str(), X_OK), 0) << "strace is missing";
        harness::Options probe;
        probe.program = strace_bin;
        if (harness::run({"-o", "/dev/null", "/bin/true"}, probe).status != 0) {
            GTEST_SKIP() << "strace cannot trace a process here (ptrace refused)";
        }
    }
    try {
        if (row.fault == Fault::Once) {
            run_once(row);
        } else {
            sweep(row);
        }
    } catch (const Unsupported& e) {
        GTEST_SKIP() << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteFaults, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace
