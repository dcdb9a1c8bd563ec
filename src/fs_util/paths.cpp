// Path names, metadata queries, folder creation and link resolution.

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_util.hpp"
#include "fs_util/internal.hpp"

namespace fs_util {

using error::io_failure;

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

std::string parent(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

error::Result<std::string> current_dir() {
    std::string buffer(256, '\0');
    while (true) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return io_failure(errno);
        buffer.resize(buffer.size() * 2);
    }
}

error::Result<std::string> canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return io_failure(errno);
    std::string out(resolved);
    std::free(resolved);
    return out;
}

namespace {

// mkdir met something at `path`: done when it is a folder (links followed).
// An entry that is no folder, or a dangling link, gives mkdir's own EEXIST;
// a query that fails otherwise gives its error.
error::Result<void> existing_level(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return io_failure(EEXIST);
    }
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR || code == ELOOP) return io_failure(EEXIST);
    return io_failure(code);
}

// The folder and its missing ancestors, trying mkdir first: the walk up
// happens only where a level is missing.
error::Result<void> make_dirs(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int first = errno;
    if (first == EEXIST) return existing_level(path);
    if (first != ENOENT) {
        // Some file systems refuse before they look: a folder there still counts.
        if (is_dir(path)) return {};
        return io_failure(first);
    }
    const std::string up = parent(path);
    if (up.empty() || up == path) return io_failure(first);
    if (auto made = make_dirs(up); !made) return made;
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int second = errno;
    if (second == EEXIST) return existing_level(path);
    return io_failure(second);
}

} // namespace

error::Result<void> create_dir_all(const std::string& path) {
    // Asking first costs one call where the folder is there, as it nearly always is.
    if (path.empty() || is_dir(path)) return {};
    return make_dirs(path);
}

error::Result<void> create_dirs_below(const std::string& base, std::string_view below) {
    std::string path = base;
    while (!below.empty()) {
        const std::size_t slash = below.find('/');
        path = join(path, below.substr(0, slash));
        below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
        if (::mkdir(path.c_str(), 0777) == 0) continue;
        const int code = errno;
        if (code != EEXIST) return io_failure(code);
        if (auto level = existing_level(path); !level) return level;
    }
    return {};
}

namespace detail {

Result<void> create_missing_dirs(const std::string& path) {
    if (path.empty()) return {};
    return make_dirs(path);
}

} // namespace detail

namespace detail {

std::string base_name(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

Result<Target> final_target(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0) {
            const int code = errno;
            // Nothing there: the chain ends at an entry still to be made.
            if (code == ENOENT) return Target{std::move(current), std::nullopt};
            return io_failure(code);
        }
        if (!S_ISLNK(st.st_mode)) return Target{std::move(current), st};
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        while (true) {
            const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
            if (n < 0) return io_failure(errno);
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        const std::string dir = parent(current);
        current = target.starts_with('/') || dir.empty() ? target : join(dir, target);
    }
    return io_failure(ELOOP);
}

} // namespace detail
} // namespace fs_util
