#include "console.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "os_error.hpp"

namespace console {
namespace {

[[noreturn]] void die_after_failed_write(std::string_view stream, int code) {
    const std::string message =
        "error: failed printing to " + std::string(stream) + ": " + os_error::text(code) + "\n";
    write_all(STDERR_FILENO, message); // nothing more can be done if this fails too
    _exit(write_failure_status);
}

} // namespace

void prepare_process() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor, which is this one.
        const int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
        const int opened = open("/dev/null", flags);
        if (opened != fd && opened >= 0) {
            dup2(opened, fd);
            close(opened);
        }
    }
    // A vanished reader and a file-size limit then show up as failed writes
    // (EPIPE, EFBIG), which the callers report and undo, instead of killing
    // the process in the middle of a write.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void out(std::string_view text) {
    if (const int code = write_all(STDOUT_FILENO, text)) die_after_failed_write("stdout", code);
}

void err(std::string_view text) {
    if (const int code = write_all(STDERR_FILENO, text)) die_after_failed_write("stderr", code);
}

} // namespace console
