/*
 * Starts a program in a child process with its standard streams on pipes, collects what it prints
 * and how it ends, and reads folder trees into maps that tests can compare. run() prepares pipes,
 * arguments and environment before fork(), sends stdin, then drains both outputs under one
 * deadline before it reaps the child. inspect() walks a tree into entries with mode, owner,
 * attributes and content; snapshot() reduces these to path and text, and differences() puts into
 * words where two trees part. No state is kept between calls.
 */
#include "harness.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace harness {
namespace {

// The monotonic clock keeps a deadline valid when the wall clock is set during a run.
double now_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

// Throws when a pipe cannot be made. Failures in the child arrive as an exit status instead: 125
// when its set-up fails, 127 when the program cannot be started.
Run run(const std::vector<std::string>& args, const Options& options) {
    int out_pipe[2], err_pipe[2], in_pipe[2];
    // Close-on-exec leaves the program only the copies that dup2() puts on 0, 1 and 2. If it also
    // inherited the writing end of its own stdin, it would never see end of file there.
    if (pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC) || pipe2(in_pipe, O_CLOEXEC)) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> argv_text;
    argv_text.push_back(options.argv0.value_or(options.program));
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argv_text, so that vector must be complete before this loop: a later
    // push_back could move the strings.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (auto& [k, v] : options.env) env_text.push_back(k + "=" + v);
    // The runner's own environment is never passed on. An env of {A, 1} gives the program just
    // "A=1", without a PATH.
    if (options.env.empty()) env_text.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    if (options.stdout_reader_gone) {
        // Closed before the child exists, so its first write meets a broken pipe.
        close(out_pipe[0]);
        // poll() skips a negative descriptor, and open_count below starts at 1 instead of 2.
        out_pipe[0] = -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        if (options.close_stdout) close(1);
        if (options.close_stderr) close(2);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(125);
        // The path is looked up after the chdir, so it should be absolute, and the folder must be
        // empty or rmdir() refuses and the child ends with 125.
        if (options.remove_cwd && rmdir(options.cwd.c_str()) != 0) _exit(125);
        if (options.file_size_limit) {
            // Soft and hard limit are equal, so an unprivileged program cannot raise its limit
            // again.
            const rlimit limit{*options.file_size_limit, *options.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        if (options.address_space_limit) {
            const rlimit limit{*options.address_space_limit, *options.address_space_limit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        }
        // The tool starts as from a shell: every signal at its default action
        // and none blocked, whatever the test runner itself inherited.
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        // Ignored signals and the blocked mask both survive execve(), which is why they are reset
        // here, in the child.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(options.program.c_str(), argv.data(), envp.data());
        // _exit() skips the exit handlers and buffered output that the child copied from the test
        // runner.
        _exit(127);
    }
    // The parent has to drop its writing ends, or the reads below would never reach end of file
    // and each run would last until the timeout.
    close(out_pipe[1]);
    close(err_pipe[1]);
    close(in_pipe[0]);
    if (options.stdin_text) {
        const std::string& text = *options.stdin_text;
        [[maybe_unused]] ssize_t n = write(in_pipe[1], text.data(), text.size());
    }
    // The program sees end of file after the text, or at once when there is none, so reading stdin
    // does not hang it.
    close(in_pipe[1]);

    Run result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = out_pipe[0] < 0 ? 1 : 2;
    // One deadline covers all the reading, so a program that keeps printing does not extend its
    // time.
    const double deadline = now_seconds() + options.timeout_seconds;
    while (open_count > 0) {
        const int left_ms = static_cast<int>((deadline - now_seconds()) * 1000);
        if (left_ms <= 0) {
            result.timed_out = true;
            // The kill lets waitpid() below return. Output read so far stays in the result.
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, left_ms) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe with nothing left to read may report POLLHUP alone. It must still
            // reach read(), whose 0 is what retires the stream.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    // Streams are still open here only after a timeout or a failed poll.
    for (auto& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A program ended by SIGKILL leaves status at -1 and signal at 9; a normal exit leaves signal
    // at 0.
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
    return result;
}

Run run_in(const std::string& cwd, const std::vector<std::string>& args) {
    Options options;
    options.cwd = cwd;
    return run(args, options);
}

namespace {

// Reads the attributes of a link itself, not of its target. No attributes and a failed listing
// both give an empty map.
std::map<std::string, std::string> xattrs_of(const std::string& path) {
    std::map<std::string, std::string> out;
    const ssize_t size = llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return out;
    std::string names(static_cast<size_t>(size), '\0');
    names.resize(static_cast<size_t>(
        std::max<ssize_t>(0, llistxattr(path.c_str(), names.data(), names.size()))));
    // The list holds names that each end in a zero byte: for "user.a" and "user.bc" the offset
    // goes 0, 7, 15 and stops at the size, 15.
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        const ssize_t n = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        std::string value(static_cast<size_t>(std::max<ssize_t>(0, n)), '\0');
        const ssize_t got = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        // An attribute that cannot be read keeps its name in the map, with an empty value.
        value.resize(static_cast<size_t>(std::max<ssize_t>(0, got)));
        out[name] = value;
    }
    return out;
}

// Gives nullopt when the entry cannot be opened or its file system has no such flags, which stays
// distinct from flags that are 0. O_NONBLOCK keeps the open from waiting on a fifo.
std::optional<long> flags_of(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    int flags = 0;
    const bool got = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    if (!got) return std::nullopt;
    return flags;
}

// Adds everything below root/rel to `out`, keyed by the path from root. The root itself gets no
// entry, and a folder that cannot be opened adds nothing.
void inspect_into(const std::string& root, const std::string& rel, Tree& out) {
    const std::string path = rel.empty() ? root : root + "/" + rel;
    DIR* dir = opendir(path.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // The names are gathered and the stream closed before the recursion, so a deep tree does not
    // hold one open descriptor per level.
    closedir(dir);
    for (const std::string& name : names) {
        const std::string child_rel = rel.empty() ? name : rel + "/" + name;
        const std::string child = root + "/" + child_rel;
        struct stat st;
        // lstat() reports a link as a link, so the walk never leaves the tree or circles through
        // one. An entry that has vanished meanwhile is skipped.
        if (lstat(child.c_str(), &st) != 0) continue;
        Entry e;
        // Drops the file type and keeps the setuid, setgid and sticky bits: 0100644 becomes 0644.
        e.mode = st.st_mode & 07777;
        e.uid = st.st_uid;
        e.gid = st.st_gid;
        e.xattrs = xattrs_of(child);
        if (S_ISDIR(st.st_mode)) {
            e.kind = "dir";
            e.flags = flags_of(child);
        } else if (S_ISLNK(st.st_mode)) {
            e.kind = "link";
            char target[4096];
            const ssize_t n = readlink(child.c_str(), target, sizeof target);
            // readlink() adds no terminating zero, so the length comes from its result; a failure
            // gives an empty target.
            e.data.assign(target, n > 0 ? static_cast<size_t>(n) : 0);
        } else if (S_ISREG(st.st_mode)) {
            e.kind = "file";
            e.data = read_file(child);
            e.links = st.st_nlink;
            e.flags = flags_of(child);
        } else {
            e.kind = S_ISFIFO(st.st_mode)  ? "fifo"
                     : S_ISCHR(st.st_mode) ? "char"
                     : S_ISBLK(st.st_mode) ? "block"
                                           : "socket";
        }
        out[child_rel] = std::move(e);
        // Asks `st` rather than `e`, which has just been moved from.
        if (S_ISDIR(st.st_mode)) inspect_into(root, child_rel, out);
    }
}

// One line per entry: newlines show as '|' and content is cut after 60 bytes, while the size
// printed is the full one.
std::string describe(const Entry& e) {
    std::ostringstream os;
    os << e.kind << " mode " << std::oct << e.mode << std::dec << " owner " << e.uid << ":"
       << e.gid;
    if (e.kind == "file") os << " links " << e.links;
    if (e.flags) os << " flags " << std::hex << *e.flags << std::dec;
    for (const auto& [k, v] : e.xattrs) os << " xattr " << k << "(" << v.size() << " bytes)";
    if (e.kind == "file" || e.kind == "link") {
        std::string shown = e.data.size() > 60 ? e.data.substr(0, 60) + "..." : e.data;
        for (char& c : shown) {
            if (c == '\n') c = '|';
        }
        os << " " << e.data.size() << " bytes \"" << shown << "\"";
    }
    return os.str();
}

} // namespace

Tree inspect(const std::string& root) {
    Tree out;
    inspect_into(root, "", out);
    return out;
}

// Goes through `want` for missing and changed paths, then through `got` for extra ones. Two files
// of equal size that differ only after byte 60 are reported, yet their two descriptions look the
// same.
std::string differences(const Tree& want, const Tree& got) {
    std::string out;
    for (const auto& [path, e] : want) {
        const auto it = got.find(path);
        if (it == got.end()) {
            out += "missing " + path + ": want " + describe(e) + "\n";
        } else if (!(it->second == e)) {
            out += "differs " + path + ":\n  want " + describe(e) + "\n  got  " +
                   describe(it->second) + "\n";
        }
    }
    for (const auto& [path, e] : got) {
        if (!want.contains(path)) out += "extra " + path + ": " + describe(e) + "\n";
    }
    return out;
}

// Leaves out mode, owner, links and attributes, so a test that cares about those needs inspect()
// or stat().
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& [path, e] : inspect(root)) {
        out[path] = e.kind == "dir"    ? "<dir>"
                    : e.kind == "link" ? "-> " + e.data
                    : e.kind == "file" ? e.data
                                       : "<special>";
    }
    return out;
}

std::string io_report(const std::string& text) {
    return "error: I/O error\n\n  " + text + "\n";
}

} // namespace harness
