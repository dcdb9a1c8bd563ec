/*
 * Closes descriptors and writes whole texts to them; both public writers run the same loop, which
 * returns the byte count beside any error, so a caller can tell how much went out before a
 * failure.
 */
#include "descriptor.hpp"

#include <cerrno>
#include <unistd.h>

#include "os_error.hpp"

namespace descriptor {
namespace {

// One loop for both kinds of request; `offset` < 0 writes at the position.
Written write_loop(int fd, std::string_view text, off_t offset) {
    Written w;
    while (w.done < text.size()) {
        const char* from = text.data() + w.done;
        const std::size_t count = text.size() - w.done;
        // A short write moves both the pointer and the offset: with offset 100 and 30 bytes done,
        // the next pwrite starts at 130.
        const ssize_t n = offset < 0
                              ? ::write(fd, from, count)
                              : ::pwrite(fd, from, count, offset + static_cast<off_t>(w.done));
        if (n < 0) {
            if (errno == EINTR) continue;
            w.error = errno;
            return w;
        }
        if (n == 0) {
            w.error = wrote_nothing;
            return w;
        }
        w.done += static_cast<std::size_t>(n);
    }
    return w;
}

} // namespace

int Fd::close() {
    // Clearing fd_ before the system call keeps the destructor from closing the same number again,
    // even when this close fails.
    const int fd = std::exchange(fd_, -1);
    if (fd < 0 || ::close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}

void Fd::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string error_text(int error) {
    if (error == wrote_nothing) return std::string(wrote_nothing_text);
    return os_error::text(error);
}

Written write_all(int fd, std::string_view text) {
    return write_loop(fd, text, -1);
}

Written write_all_at(int fd, std::string_view text, off_t offset) {
    return write_loop(fd, text, offset);
}

} // namespace descriptor
