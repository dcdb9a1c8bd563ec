/*
 * Exercises the file-writing functions against a real file system: creating, replacing and
 * appending, through links, with other owners, under size limits and on a full device. Most tests
 * build a temporary tree, turn the result into text with `outcome`, and then look at contents,
 * modes, inodes and folder listings to see what the call left behind. Faults that need changed
 * limits or another user run in a forked child, whose only answer is a string, so the checks on it
 * stay in the parent. The last part compares the piecewise search with reading the whole text. The
 * expected error texts hold Linux error numbers.
 */
#include <gtest/gtest.h>

#include <sys/sysmacros.h>
#include <vector>

#include "fs_test_support.hpp"
#include "fs_util.hpp"

namespace {

using fs_test::outcome;
using fs_test::present;
using fs_test::read_file;
using fs_test::TempDir;
using fs_test::write_file;

bool is_root() {
    return ::geteuid() == 0;
}

// Sets the process-wide umask for one scope and puts the former value back on leaving, also when
// an ASSERT returns early from the test.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

  private:
    mode_t old_;
};

TEST(WriteNew, CreatesMissingFoldersWithModesLessTheUmask) {
    TempDir t;
    // Declared after the temporary folder, so that folder is made under the former umask, and the
    // former umask is back before the folder is destroyed.
    Umask mask(027);
    const std::string path = t / "a/b/c.py";
    ASSERT_EQ(outcome(fs_util::write_new(path, "x = 1\n", false)), "ok");
    EXPECT_EQ(read_file(path), "x = 1\n");
    // 07777 keeps the permission bits and drops the file type. A file asks for 0666 and a folder
    // for 0777; with 027 taken away that leaves 0640 and 0750.
    EXPECT_EQ(fs_test::lstat_of(path).st_mode & 07777, 0640u);
    EXPECT_EQ(fs_test::lstat_of(t / "a").st_mode & 07777, 0750u);
    EXPECT_EQ(fs_test::lstat_of(t / "a/b").st_mode & 07777, 0750u);
}

TEST(WriteNew, ExistingFileIsRefusedOrReplacedWhole) {
    TempDir t;
    const std::string path = t / "f.py";
    write_file(path, "a long old text\n");
    EXPECT_EQ(outcome(fs_util::write_new(path, "new", false)), "FileExists " + path);
    EXPECT_EQ(read_file(path), "a long old text\n");

    ASSERT_EQ(outcome(fs_util::write_new(path, "new", true)), "ok");
    // The new text is shorter than the old, so leftovers of the old one would show here.
    EXPECT_EQ(read_file(path), "new");
    ASSERT_EQ(outcome(fs_util::write_new(path, "", true)), "ok");
    EXPECT_EQ(read_file(path), "");
    ASSERT_EQ(outcome(fs_util::write_new(t / "empty.py", "", false)), "ok");
    EXPECT_TRUE(present(t / "empty.py"));
    // An exact listing also fails if a temporary file is left beside the results.
    EXPECT_EQ(fs_test::names_in(t.path()), (std::set<std::string>{"f.py", "empty.py"}));
}

TEST(WriteNew, RefusalCreatesNoFolder) {
    TempDir t;
    write_file(t / "dir/f", "x");
    // A present file is refused before any folder is made.
    EXPECT_EQ(outcome(fs_util::write_new(t / "dir/f", "y", false)), "FileExists " + (t / "dir/f"));
    EXPECT_EQ(fs_test::names_in(t / "dir"), std::set<std::string>{"f"});
}

TEST(WriteNew, FolderAtPath) {
    TempDir t;
    ::mkdir((t / "d").c_str(), 0777);
    // Without force the mere presence of something at the path decides, whatever its type. With
    // force, and when appending, the system's refusal to write to a folder comes through.
    EXPECT_EQ(outcome(fs_util::write_new(t / "d", "x", false)), "FileExists " + (t / "d"));
    EXPECT_EQ(outcome(fs_util::write_new(t / "d", "x", true)), "Is a directory (os error 21)");
    EXPECT_EQ(outcome(fs_util::append_unique(t / "d", "m", "x", false)),
              "Is a directory (os error 21)");
}

TEST(WriteNew, SymbolicLinksAreWrittenThroughAndStayLinks) {
    TempDir t;
    write_file(t / "real/target.py", "old\n");
    // link -> hop (relative) -> real/target.py: the chain is followed to the end.
    ::symlink("real/target.py", (t / "hop").c_str());
    ::symlink("hop", (t / "link").c_str());
    // The refusal names the path the caller gave, not the file at the end of the links.
    EXPECT_EQ(outcome(fs_util::write_new(t / "link", "new\n", false)),
              "FileExists " + (t / "link"));
    ASSERT_EQ(outcome(fs_util::write_new(t / "link", "new\n", true)), "ok");
    EXPECT_EQ(read_file(t / "real/target.py"), "new\n");
    // Replacing the name `link` itself would leave a regular file here and the old text in the
    // target.
    EXPECT_TRUE(S_ISLNK(fs_test::lstat_of(t / "link").st_mode));
    EXPECT_TRUE(S_ISLNK(fs_test::lstat_of(t / "hop").st_mode));
    EXPECT_EQ(fs_test::names_in(t / "real"), std::set<std::string>{"target.py"});
}

TEST(WriteNew, DanglingLinkCountsAsAbsent) {
    for (bool force : {false, true}) {
        TempDir t;
        ::mkdir((t / "there").c_str(), 0777);
        ::symlink("there/made.py", (t / "link").c_str());
        ::symlink("missing/made.py", (t / "broken").c_str());
        // Both values of `force` behave alike: with nothing at the end of the link there is
        // nothing to refuse, and the file is made where the link points.
        ASSERT_EQ(outcome(fs_util::write_new(t / "link", "x", force)), "ok");
        EXPECT_EQ(read_file(t / "there/made.py"), "x");
        EXPECT_TRUE(S_ISLNK(fs_test::lstat_of(t / "link").st_mode));
        // Missing folders are made for the path as given, not for the place a link points to. The
        // folder holding `broken` exists, but `missing` does not, so the write fails.
        EXPECT_EQ(outcome(fs_util::write_new(t / "broken", "x", force)),
                  "No such file or directory (os error 2)");
    }
}

TEST(FolderCreation, FileInTheWayGivesTheSystemsError) {
    TempDir t;
    write_file(t / "file", "x");
    for (bool force : {false, true}) {
        // The last level exists as a file, or a file stands further up the way.
        EXPECT_EQ(outcome(fs_util::write_new(t / "file/x.py", "y", force)),
                  "File exists (os error 17)");
        // In the first case the parent folder to be made is itself the file, hence error 17. Here
        // `sub` would have to be made inside a file, hence error 20. Force changes neither.
        EXPECT_EQ(outcome(fs_util::write_new(t / "file/sub/x.py", "y", force)),
                  "Not a directory (os error 20)");
        EXPECT_EQ(outcome(fs_util::append_unique(t / "file/sub/x.py", "m", "y", force)),
                  "Not a directory (os error 20)");
    }
    // An empty path asks for no folder and succeeds, as for a bare file name without a parent.
    EXPECT_EQ(outcome(fs_util::create_dir_all("")), "ok");
    ::symlink(t.path().c_str(), (t / "dirlink").c_str());
    // A link that leads to a folder counts as that folder.
    EXPECT_EQ(outcome(fs_util::create_dir_all(t / "dirlink")), "ok");
    // Levels made before a failure stay.
    EXPECT_EQ(outcome(fs_util::create_dir_all(t / ("one/two/" + std::string(300, 'x')))),
              "File name too long (os error 36)");
    // Only the last level fails: its 300 characters exceed the 255 bytes that common Linux file
    // systems allow for one name.
    EXPECT_TRUE(fs_test::is_dir(t / "one/two"));
}

TEST(AppendUnique, CreatesMissingModuleAndFolders) {
    TempDir t;
    ASSERT_EQ(outcome(fs_util::append_unique(t / "a/b/views.py", "class X", "\nblock\n", false)),
              "ok");
    EXPECT_EQ(read_file(t / "a/b/views.py"), "\nblock\n");
    write_file(t / "empty.py", "");
    ASSERT_EQ(outcome(fs_util::append_unique(t / "empty.py", "class X", "\nblock\n", false)), "ok");
    // An empty module ends up the same as a missing one: just the block, with its leading line
    // feed kept.
    EXPECT_EQ(read_file(t / "empty.py"), "\nblock\n");
}

TEST(AppendUnique, MarkerRules) {
    struct Case {
        const char* before;
        bool appended;
    };
    const std::string marker = "class PostForm(forms.ModelForm):";
    // The marker is looked for as an exact run of bytes, not as Python code. It therefore counts
    // inside a comment or a string, while an extra space or another case hides it. `class
    // BlogPostForm(...)` does not match because the marker has `PostForm` directly after `class `.
    const Case cases[] = {
        {"class PostForm(forms.ModelForm):\n", false},
        {"# class PostForm(forms.ModelForm): was here\n", false},
        {"x = 'class PostForm(forms.ModelForm):'", false},
        {"class PostForm (forms.ModelForm):\n", true},
        {"class  PostForm(forms.ModelForm):\n", true},
        {"CLASS POSTFORM(FORMS.MODELFORM):\n", true},
        {"class PostForm(forms.Form):\n", true},
        {"class BlogPostForm(forms.ModelForm):\n", true},
        {"no line feed at the end", true},
    };
    for (const Case& c : cases) {
        // Force has no say here: a present marker still prevents a second block, and an absent one
        // still gets it.
        for (bool force : {false, true}) {
            TempDir t;
            write_file(t / "forms.py", c.before);
            ASSERT_EQ(outcome(fs_util::append_unique(t / "forms.py", marker, "\nblock\n", force)),
                      "ok");
            // The text before is kept byte for byte. The module without a final line feed gets
            // none added; the block's own leading one separates them.
            EXPECT_EQ(read_file(t / "forms.py"),
                      std::string(c.before) + (c.appended ? "\nblock\n" : ""))
                << c.before << " force=" << force;
        }
    }
}

TEST(AppendUnique, ModuleThatIsNotUtf8) {
    for (bool force : {false, true}) {
        TempDir t;
        const std::string bytes = "x = '\xff\xfe'\n";
        write_file(t / "views.py", bytes);
        // The module is read to look for the marker, and invalid UTF-8 fails that read, so nothing
        // is appended even though `zzz` is not in it.
        EXPECT_EQ(outcome(fs_util::append_unique(t / "views.py", "zzz", "\nblock\n", force)),
                  "stream did not contain valid UTF-8");
        EXPECT_EQ(read_file(t / "views.py"), bytes);
    }
}

TEST(Rewrite, PermissionBitsAndOwnerSurvive) {
    if (!is_root()) GTEST_SKIP() << "needs root to give the file another owner";
    TempDir t;
    const std::string path = t / "models.py";
    write_file(path, "old\n");
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    // Has to follow the chown, because Linux clears the set-group-ID bit of a group-executable
    // file when its owner changes, and 02751 would become 0751.
    ASSERT_EQ(::chmod(path.c_str(), 02751), 0);
    // Three ways of writing run one after another on the same file, so a loss of mode or owner in
    // any of them shows in the single check below.
    ASSERT_EQ(outcome(fs_util::write_new(path, "new text\n", true)), "ok");
    ASSERT_EQ(outcome(fs_util::rewrite_file(path, {"newer text\n"})), "ok");
    ASSERT_EQ(outcome(fs_util::append_unique(path, "zzz", "more\n", false)), "ok");
    const struct stat st = fs_test::lstat_of(path);
    EXPECT_EQ(read_file(path), "newer text\nmore\n");
    EXPECT_EQ(st.st_mode & 07777, 02751u);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(fs_test::names_in(t.path()), std::set<std::string>{"models.py"});
}

TEST(Rewrite, HardLinksAreKept) {
    TempDir t;
    write_file(t / "a.py", "old old old\n");
    ASSERT_EQ(::link((t / "a.py").c_str(), (t / "b.py").c_str()), 0);
    const ino_t inode = fs_test::lstat_of(t / "a.py").st_ino;
    // Renaming a new file over `a.py` would give it a new inode and leave `b.py` with the old
    // text. With a second link the file must be rewritten in place, which also means cutting it:
    // 12 bytes become 4.
    ASSERT_EQ(outcome(fs_util::write_new(t / "a.py", "new\n", true)), "ok");
    EXPECT_EQ(read_file(t / "b.py"), "new\n");
    EXPECT_EQ(fs_test::lstat_of(t / "a.py").st_ino, inode);
    // The other direction: written through the second name, and growing instead of shrinking.
    ASSERT_EQ(outcome(fs_util::rewrite_file(t / "b.py", {"a longer new text\n"})), "ok");
    EXPECT_EQ(read_file(t / "a.py"), "a longer new text\n");
}

TEST(Rewrite, WithoutRootOwnerKeptAndPermissionsHonoured) {
    if (!is_root()) GTEST_SKIP() << "needs root to hand files to another user";
    TempDir t;
    ::chmod(t.path().c_str(), 0777);
    // Writable by all but owned by root: nobody can write it but cannot give a
    // new file root's ownership, so it is rewritten in place.
    const std::string shared = t / "shared.py";
    write_file(shared, "old\n");
    ::chmod(shared.c_str(), 0666);
    // Read-only: the rewrite must fail as a plain write would, not slip past
    // the mode through a rename in the writable folder.
    const std::string locked = t / "locked.py";
    write_file(locked, "keep\n");
    ::chmod(locked.c_str(), 0644);
    // The lambda runs in a child process, so nothing it assigns would reach the test. It packs the
    // three outcomes into one string, separated by bars, and the files are inspected afterwards as
    // root.
    const std::string result = fs_test::as_nobody([&] {
        return outcome(fs_util::write_new(shared, "new\n", true)) + "|" +
               outcome(fs_util::write_new(locked, "lost\n", true)) + "|" +
               outcome(fs_util::append_unique(locked, "zzz", "lost\n", false));
    });
    EXPECT_EQ(result, "ok|Permission denied (os error 13)|Permission denied (os error 13)");
    EXPECT_EQ(read_file(shared), "new\n");
    // Still owned by root, so the file was not swapped for one that belongs to the writing user.
    EXPECT_EQ(fs_test::lstat_of(shared).st_uid, 0u);
    EXPECT_EQ(read_file(locked), "keep\n");
    EXPECT_EQ(fs_test::names_in(t.path()), (std::set<std::string>{"shared.py", "locked.py"}));
}

// Real faults: a file-size limit below and above the old file's size.
TEST(Faults, SizeLimitLosesNothing) {
    const std::string old_text(100, 'o');
    const std::string new_text(300, 'n');
    const std::string efbig = "File too large (os error 27)";
    // The old text has 100 bytes and the new one 300. A limit of 40 lies below both, so a file
    // once cut to nothing could not be filled back to its 100 bytes. A limit of 150 has room for
    // the old text but not for the new. Appending would need 400 bytes and fails under either.
    for (rlim_t limit : {rlim_t{40}, rlim_t{150}}) {
        for (bool hard_linked : {false, true}) {
            SCOPED_TRACE("limit " + std::to_string(limit) + (hard_linked ? " linked" : ""));
            TempDir t;
            const std::string path = t / "f.py";
            write_file(path, old_text);
            // The second name asks for a rewrite in place, where the old bytes are at risk, while
            // a file with one name can be replaced as a whole.
            if (hard_linked) ::link(path.c_str(), (t / "g.py").c_str());
            const ino_t inode = fs_test::lstat_of(path).st_ino;
            const std::string result = fs_test::with_size_limit(limit, [&] {
                return outcome(fs_util::write_new(path, new_text, true)) + "|" +
                       outcome(fs_util::rewrite_file(path, {new_text})) + "|" +
                       outcome(fs_util::append_unique(path, "zzz", new_text, false));
            });
            // The three calls share one child and one file, so each later call also meets whatever
            // the failed one before it left.
            EXPECT_EQ(result, efbig + "|" + efbig + "|" + efbig);
            EXPECT_EQ(read_file(path), old_text);
            // Same inode and same text: the failed attempts neither swapped the file nor changed
            // it.
            EXPECT_EQ(fs_test::lstat_of(path).st_ino, inode);
            EXPECT_EQ(fs_test::names_in(t.path()).size(), hard_linked ? 2u : 1u);
        }
    }
}

TEST(Faults, SizeLimitOnANewFileLeavesItMissing) {
    TempDir t;
    // 80 bytes against a limit of 50: the first part would fit, so a careless write would leave a
    // cut-off module behind. Without force, such a file would then block the next attempt as
    // already existing.
    const std::string result = fs_test::with_size_limit(50, [&] {
        return outcome(fs_util::write_new(t / "a/new.py", std::string(80, 'x'), false)) + "|" +
               outcome(fs_util::append_unique(t / "b/new.py", "m", std::string(80, 'x'), false));
    });
    EXPECT_EQ(result, "File too large (os error 27)|File too large (os error 27)");
    EXPECT_FALSE(present(t / "a/new.py"));
    EXPECT_FALSE(present(t / "b/new.py"));
    EXPECT_TRUE(present(t / "a")); // the folders made before stay
}

TEST(Faults, SizeLimitWithinReachStillWrites) {
    TempDir t;
    write_file(t / "f.py", std::string(100, 'o'));
    // The limit applies to what is written, not to what is already there: the old 100 bytes exceed
    // 60, but the new 50 fit.
    const std::string result = fs_test::with_size_limit(
        60, [&] { return outcome(fs_util::write_new(t / "f.py", std::string(50, 'n'), true)); });
    EXPECT_EQ(result, "ok");
    EXPECT_EQ(read_file(t / "f.py"), std::string(50, 'n'));
}

// A link to a full device: the device is written in place, never replaced.
TEST(Faults, LinkToAFullDevice) {
    if (!is_root()) GTEST_SKIP() << "mknod needs root";
    TempDir t;
    const std::string node = t / "full";
    // On Linux, character device 1,7 is the one behind /dev/full: writes to it fail with error 28.
    // Creating a node can be forbidden even to root, for instance in a container, hence the skip.
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    ::symlink(node.c_str(), (t / "urls.py").c_str());
    // Once through the link and once directly, since the device must be recognised at the end of a
    // link as well.
    for (const std::string& path : {t / "urls.py", node}) {
        EXPECT_EQ(outcome(fs_util::write_new(path, "text\n", false)), "FileExists " + path);
        EXPECT_EQ(outcome(fs_util::write_new(path, "text\n", true)),
                  "No space left on device (os error 28)");
        EXPECT_EQ(outcome(fs_util::rewrite_file(path, {"text\n"})),
                  "No space left on device (os error 28)");
    }
    const struct stat st = fs_test::lstat_of(node);
    // A rename over the node would have succeeded and left a regular file, so type and device
    // number are both checked.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 7));
    EXPECT_TRUE(S_ISLNK(fs_test::lstat_of(t / "urls.py").st_mode));
    EXPECT_EQ(fs_test::names_in(t.path()), (std::set<std::string>{"full", "urls.py"}));
}

// contains_text reads a module piece by piece; every answer must be the one
// that reading the whole text and searching it gives, wherever the needle or
// a multi-byte character falls against the edges of the pieces.
constexpr std::size_t piece = 65536; // the size contains_text reads at a time

// `inserted` put at `at` into a text of `size` ASCII bytes.
std::string text_with(std::size_t size, std::size_t at, const std::string& inserted) {
    std::string text(size, 'x');
    // Line feeds at 0, 61, 122 and so on make the text look like lines, and put an `x` before a
    // line feed for the second needle used below.
    for (std::size_t i = 0; i < text.size(); i += 61) text[i] = '\n';
    // Overwrites as many bytes as it inserts, so the size stays at `size` as long as the insertion
    // ends inside the text. An `at` beyond the end would throw.
    text.replace(at, inserted.size(), inserted);
    return text;
}

struct Case {
    std::string text;
    std::string needle;
};

std::vector<Case> cases() {
    const std::string marker = "class Post(models.Model):";
    // An empty needle is found even in an empty text, as std::string::find gives 0 there. The two
    // lone bytes are invalid UTF-8 and must give an error instead of a plain no.
    std::vector<Case> out{
        {"", marker},
        {"", ""},
        {"class Post(models.Model)", marker}, // one byte short
        {marker, marker},
        {"class BlogPost(models.Model):", marker},
        {"\xC3", "x"},                // a lead byte without its continuation
        {"\x80", "x"},                // a stray continuation byte
        {"ok \xE2\x9C\x85 ok", "ok"}, // a whole three-byte character
    };
    // The first read fills the buffer: a piece and a little more room, so
    // its edge lies a few dozen bytes past `piece`. Every offset around it
    // gets the needle across the edge, a near miss whose first bytes match,
    // a four-byte character split there and the same character cut short.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The marker has 25 bytes, so `at` runs from 65528 to 65569: 42 offsets with four texts each.
    for (std::size_t at = piece - 8; at <= piece + marker.size() + 8; ++at) {
        out.push_back({text_with(2 * piece, at, marker), marker});
        out.push_back(
            {text_with(2 * piece, at, marker.substr(0, marker.size() - 1) + "!"), marker});
        std::string split = text_with(3 * piece, at, emoji);
        // The needle near the end is what makes the answer yes, so the reader must accept the
        // split character and carry on past it.
        split.replace(3 * piece - 100, marker.size(), marker);
        out.push_back({split, marker});
        // Three of the character's four bytes, followed by plain text: invalid, so an error is
        // expected even when the cut falls on the edge.
        out.push_back({text_with(3 * piece, at, emoji.substr(0, 3)), marker});
    }
    // The needle found early and an invalid byte much later: still an error.
    std::string late_fault = text_with(4 * piece, 10, marker);
    // 0xFF occurs nowhere in valid UTF-8. The needle at byte 10 is in the first piece, so a search
    // that stopped at its first match would answer yes where the whole read reports an error.
    late_fault[3 * piece + 7] = static_cast<char>(0xFF);
    out.push_back({late_fault, marker});
    // A text that ends inside a character, and one that ends with the needle.
    out.push_back({text_with(piece + 3, 0, "") + "\xE2\x9C", marker});
    // The needle ends on the very last byte, in a short final piece.
    out.push_back({text_with(piece + 1, 0, "") + marker, marker});
    return out;
}

TEST(ContainsText, AgreesWithReadingTheWholeText) {
    fs_test::TempDir dir;
    const std::string path = dir / "module.py";
    int index = 0;
    // The texts exist all at once: ten pieces for each of the 42 offsets come to about 26 MiB. The
    // loop keeps the returned vector alive until it ends.
    for (const Case& c : cases()) {
        write_file(path, c.text);
        // Serves as the reference for both the answer and the error; the expected values are not
        // written down by hand.
        const auto whole = fs_util::read_text(path);
        const auto pieces = fs_util::contains_text(path, c.needle);
        // A second, shorter needle in the same pass keeps less of each piece.
        const auto both = fs_util::contains_each(path, {c.needle, "x\n"});
        SCOPED_TRACE("case " + std::to_string(index++) + ", " + std::to_string(c.text.size()) +
                     " bytes");
        // These have to be ASSERTs: the branches below read the value or the error of all three
        // results according to `whole` alone.
        ASSERT_EQ(pieces.has_value(), whole.has_value());
        ASSERT_EQ(both.has_value(), whole.has_value());
        if (whole) {
            EXPECT_EQ(*pieces, whole->find(c.needle) != std::string::npos);
            // The answers come in the order of the needles, one for each.
            EXPECT_EQ(*both, (std::vector<bool>{whole->find(c.needle) != std::string::npos,
                                                whole->find("x\n") != std::string::npos}));
        } else {
            EXPECT_EQ(pieces.error().report(), whole.error().report());
            EXPECT_EQ(both.error().report(), whole.error().report());
        }
    }
}

TEST(ContainsText, MissingFileOrFolderIsAnIoError) {
    fs_test::TempDir dir;
    EXPECT_FALSE(fs_util::contains_text(dir / "absent.py", "x"));
    const auto folder = fs_util::contains_text(dir.path(), "x");
    ASSERT_FALSE(folder);
    // On Linux a folder can be opened for reading and only the read itself fails, so this covers a
    // later failure than the missing file does. The pointer is null if the error holds another
    // kind.
    EXPECT_NE(folder.error().get<error::Io>(), nullptr);
}

} // namespace
