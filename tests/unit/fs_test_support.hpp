#pragma once
// Small disk helpers shared by the unit tests of the writing code.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console.hpp"
#include "error.hpp"
#include "temp_files.hpp"

namespace fs_test {

using temp_files::read_file;
using temp_files::TempDir;
using temp_files::write_file;

inline struct stat lstat_of(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

inline bool is_dir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline bool present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Names in a folder, to show that no temporary file is left behind.
inline std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

inline std::string error_text(const error::ScaffoldError& e) {
    if (const auto* io = e.get<error::Io>()) return io->error.text();
    if (const auto* fe = e.get<error::FileExists>()) return "FileExists " + fe->path;
    return "other error";
}

// "ok" or the error's text, for comparing results across a process boundary.
template <class R>
std::string outcome(const R& result) {
    return result ? std::string("ok") : error_text(result.error());
}

// Runs `body` in a forked child after `setup`, so that what setup changes in
// the process (limits, user) never reaches the test runner. Returns what
// `body` returned, or a note when the child could not set up or died.
inline std::string in_child(const std::function<bool()>& setup,
                            const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (!setup()) ::_exit(3);
        const std::string text = body();
        if (::write(fds[1], text.data(), text.size()) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return text;
}

// A file-size limit of `limit` bytes in a child set up as the tool sets up
// its own process, so that writes past the limit fail with EFBIG.
inline std::string with_size_limit(rlim_t limit, const std::function<std::string()>& body) {
    return in_child(
        [limit] {
            console::prepare_process();
            const rlimit lim{limit, limit};
            return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
        },
        body);
}

// Root dropped for uid and gid 65534.
inline std::string as_nobody(const std::function<std::string()>& body) {
    return in_child(
        [] { return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0; },
        body);
}

} // namespace fs_test
