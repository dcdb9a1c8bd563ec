#include "console.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "descriptor.hpp"

namespace console {
namespace {

[[noreturn]] void die_after_failed_write(std::string_view stream, int code) {
    const std::string message = "error: failed printing to " + std::string(stream) + ": " +
                                descriptor::error_text(code) + "\n";
    // Nothing more can be done if this fails too.
    [[maybe_unused]] const auto ignored = descriptor::write_all(STDERR_FILENO, message);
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

void out(std::string_view text) {
    const descriptor::Written w = descriptor::write_all(STDOUT_FILENO, text);
    if (w.error != 0) die_after_failed_write("stdout", w.error);
}

void err(std::string_view text) {
    const descriptor::Written w = descriptor::write_all(STDERR_FILENO, text);
    if (w.error != 0) die_after_failed_write("stderr", w.error);
}

} // namespace console
