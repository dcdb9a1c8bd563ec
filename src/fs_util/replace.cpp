// Rewriting an existing file whole without losing it on failure.
//
// A regular file with one name is replaced: the new text goes to a fresh
// file in the folder of the final target, which gets the old owner and mode
// and is then renamed over it, so whatever fails (a kill included) leaves
// either the old file or the new one. The fresh file is made unnamed where
// the file system allows (O_TMPFILE) and named only just before the rename,
// so that a kill leaves nothing behind; else it is a hidden named file.
//
// A rename would change what the file is, so the file is rewritten in place
// instead where the fresh file cannot be made its equal: several hard links
// (a rename would cut them), an owner or group that may not be given, or
// extended attributes (the access list among them) or inode flags that the
// fresh file does not have alike. Copying those over was not chosen: some
// cannot be set without privileges, and a partial copy could widen access.
// In place also serves where the replacement fails but a plain write fits:
// no room for a second copy (ENOSPC, EDQUOT) and a target that cannot be
// renamed over (a bind-mounted file: EBUSY, EXDEV). The in-place rewrite
// puts the old bytes back when it fails.
//
// Devices and pipes are written in place, never replaced: renaming over a
// device node would destroy it.

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fs_util.hpp"
#include "fs_util/internal.hpp"

namespace fs_util {

using error::io_failure;

namespace detail {
namespace {

// The inode flags of chattr; equal too when the file system has none.
bool same_inode_flags(int a, int b) {
    int flags_a = 0;
    int flags_b = 0;
    const bool got_a = ::ioctl(a, FS_IOC_GETFLAGS, &flags_a) == 0;
    const int code_a = got_a ? 0 : errno;
    const bool got_b = ::ioctl(b, FS_IOC_GETFLAGS, &flags_b) == 0;
    const int code_b = got_b ? 0 : errno;
    if (got_a && got_b) return flags_a == flags_b;
    const auto unsupported = [](int code) { return code == ENOTTY || code == EOPNOTSUPP; };
    return !got_a && !got_b && unsupported(code_a) && unsupported(code_b);
}

// Every extended attribute with its value, sorted by name;
// empty when the file system has none; nothing when a query fails.
std::optional<std::vector<std::pair<std::string, std::string>>> xattrs_of(int fd) {
    std::string names;
    while (true) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == EOPNOTSUPP) return std::vector<std::pair<std::string, std::string>>{};
            return std::nullopt;
        }
        if (size == 0) return std::vector<std::pair<std::string, std::string>>{};
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return std::nullopt; // ERANGE: grew meanwhile, ask again
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = 0; at < names.size();) {
        std::string name(names.c_str() + at);
        at += name.size() + 1;
        std::string value;
        while (true) {
            const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
            if (size < 0) return std::nullopt;
            value.resize(static_cast<std::size_t>(size));
            const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                break;
            }
            if (errno != ERANGE) return std::nullopt;
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool same_attributes(int old_fd, int new_fd) {
    if (!same_inode_flags(old_fd, new_fd)) return false;
    const auto old_xattrs = xattrs_of(old_fd);
    const auto new_xattrs = xattrs_of(new_fd);
    return old_xattrs && new_xattrs && *old_xattrs == *new_xattrs;
}

// Failures of the replacement after which a plain rewrite can still succeed.
bool in_place_may_fit(int code) {
    return code == ENOSPC || code == EDQUOT;
}
bool cannot_rename_over(int code) {
    return code == EBUSY || code == EXDEV;
}

enum class Route { Replaced, InPlace };

// A fresh file in `dir`: unnamed (O_TMPFILE) where possible, else a hidden
// file named after the target. `name` is set once the file has a name.
struct Fresh {
    descriptor::Fd fd;
    std::string name;
    bool unnamed = false;
    ~Fresh() {
        if (!name.empty()) ::unlink(name.c_str());
    }
};

std::string hidden_name(const std::string& dir, const std::string& base) {
    return (dir.empty() ? std::string(".") : dir) + "/." + base + ".brund-XXXXXX";
}

bool make_fresh(Fresh& fresh, const std::string& dir, const std::string& base, bool unnamed) {
    if (unnamed) {
        auto made = open_file(dir.empty() ? std::string(".") : dir, O_TMPFILE | O_WRONLY, 0600);
        if (!made) return false;
        fresh.fd = std::move(*made);
        fresh.unnamed = true;
        return true;
    }
    std::string name = hidden_name(dir, base);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    fresh.fd = descriptor::Fd(fd);
    fresh.name = std::move(name);
    return true;
}

// Gives the unnamed file a hidden name beside the target, through its entry
// in /proc; a name that is taken makes it try another.
bool name_unnamed(Fresh& fresh, const std::string& dir, const std::string& base) {
    const std::string source = "/proc/self/fd/" + std::to_string(fresh.fd.get());
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    auto seed = static_cast<unsigned>(now.tv_nsec) ^ static_cast<unsigned>(::getpid()) << 16;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hidden_name(dir, base);
        for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            name[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> 16) % 36];
        }
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            fresh.name = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

enum class Attempt { Replaced, InPlace, TryNamed };

// One try at replacing `target` by a fresh file holding `content`.
Result<Attempt> replace_once(const std::string& target, int old_fd, const struct stat& old,
                             Pieces content, bool unnamed) {
    const std::string dir = parent(target);
    const std::string base = base_name(target);
    Fresh fresh;
    // No room for another entry, or a folder we may not write: in place.
    if (!make_fresh(fresh, dir, base, unnamed))
        return unnamed ? Attempt::TryNamed : Attempt::InPlace;
    // Owner first: a change of owner may clear set-id bits that the mode restores.
    if (::fchown(fresh.fd.get(), old.st_uid, old.st_gid) != 0 ||
        ::fchmod(fresh.fd.get(), old.st_mode & 07777) != 0 ||
        !same_attributes(old_fd, fresh.fd.get())) {
        return Attempt::InPlace;
    }
    if (const int code = write_pieces(fresh.fd.get(), content).error; code != 0) {
        if (in_place_may_fit(code)) return Attempt::InPlace;
        return write_failure(code);
    }
    if (fresh.unnamed && !name_unnamed(fresh, dir, base)) return Attempt::TryNamed;
    if (const int code = fresh.fd.close(); code != 0) {
        if (in_place_may_fit(code)) return Attempt::InPlace;
        return io_failure(code);
    }
    if (::rename(fresh.name.c_str(), target.c_str()) != 0) {
        const int code = errno;
        if (cannot_rename_over(code)) return Attempt::InPlace;
        return io_failure(code);
    }
    fresh.name.clear(); // it is the target now
    return Attempt::Replaced;
}

Result<Route> replace_via_fresh_file(const std::string& path, int old_fd, const struct stat& old,
                                     Pieces content) {
    auto target = final_target(path);
    if (!target) return error::pass(target);
    // The name must still lead to the file that is open; if not, the write
    // goes to that file, in place.
    const auto& now = target->st;
    if (!now || !S_ISREG(now->st_mode) || now->st_dev != old.st_dev || now->st_ino != old.st_ino) {
        return Route::InPlace;
    }
    for (const bool unnamed : {true, false}) {
        auto attempt = replace_once(target->path, old_fd, old, content, unnamed);
        if (!attempt) return error::pass(attempt);
        if (*attempt == Attempt::Replaced) return Route::Replaced;
        if (*attempt == Attempt::InPlace) return Route::InPlace;
    }
    return Route::InPlace;
}

// Rewrites the regular file open as `file` from the start. The file is cut
// to the new length only once the whole text is in; when anything fails,
// close included, the bytes overwritten so far are put back and the file is
// cut to its old length. Putting back rewrites only what was overwritten, so
// it still fits a full disk or a size limit. A process killed in the middle
// can leave a mix, which is why the replacement is preferred where it can be
// made the old file's equal.
Result<void> rewrite_in_place(const std::string& path, descriptor::Fd file, std::size_t old_size,
                              Pieces content) {
    // The old bytes, for putting back. A file we may not read cannot be put
    // back and is written as a plain write would; any other failure to read
    // it (no memory for a copy included) stops before anything is written.
    auto saved = read_bytes(path);
    if (!saved && !is_errno(saved.error(), EACCES)) return error::pass(saved);
    const auto put_back = [&saved](int fd, std::size_t overwritten) {
        if (!saved) return;
        const std::string_view old = *saved;
        // Best effort: the failure being undone is the one to report.
        [[maybe_unused]] const bool restored =
            descriptor::write_all_at(fd, old.substr(0, overwritten), 0).error == 0 &&
            ::ftruncate(fd, static_cast<off_t>(old.size())) == 0;
    };
    const std::size_t size = total_size(content);
    const descriptor::Written w = write_pieces_at(file.get(), content, 0);
    if (w.error != 0) {
        put_back(file.get(), w.done);
        return write_failure(w.error);
    }
    // Once cut shorter, all of the old text has to go back on failure.
    std::size_t overwritten = size;
    if (size < old_size) {
        if (::ftruncate(file.get(), static_cast<off_t>(size)) != 0) {
            const int code = errno;
            put_back(file.get(), size);
            return io_failure(code);
        }
        overwritten = old_size;
    }
    if (const int code = file.close(); code != 0) {
        // The text may not have reached the file: put the old one back
        // through a new descriptor.
        if (auto again = open_file(path, O_WRONLY | O_NONBLOCK))
            put_back(again->get(), overwritten);
        return io_failure(code);
    }
    return {};
}

// A device or a pipe, opened without blocking: written in place with the
// flag cleared, as a plain write would.
Result<void> write_special(descriptor::Fd file, Pieces content) {
    if (::fcntl(file.get(), F_SETFL, 0) != 0) return io_failure(errno);
    if (const int code = write_pieces(file.get(), content).error; code != 0) {
        return write_failure(code);
    }
    if (const int code = file.close(); code != 0) return io_failure(code);
    return {};
}

} // namespace

Result<void> replace_existing(const std::string& path, Pieces content) {
    // Without blocking, so that a pipe with no reader fails at once (ENXIO)
    // instead of waiting for one; regular files do not heed the flag.
    auto file = open_file(path, O_WRONLY | O_NONBLOCK);
    if (!file) return error::pass(file);
    struct stat st;
    if (::fstat(file->get(), &st) != 0) return io_failure(errno);
    if (!S_ISREG(st.st_mode)) return write_special(std::move(*file), content);
    if (st.st_nlink == 1) {
        auto route = replace_via_fresh_file(path, file->get(), st, content);
        if (!route) return error::pass(route);
        if (*route == Route::Replaced) return {};
    }
    return rewrite_in_place(path, std::move(*file), static_cast<std::size_t>(st.st_size), content);
}

} // namespace detail

error::Result<void> rewrite_file(const std::string& path,
                                 std::initializer_list<std::string_view> pieces) {
    return detail::replace_existing(path, detail::Pieces(pieces.begin(), pieces.size()));
}

} // namespace fs_util
