// Opening files into an owner, writing texts given in pieces, and the
// errors that failed writes report.

#include <cerrno>
#include <fcntl.h>

#include "fs_util/internal.hpp"

namespace fs_util::detail {

std::size_t total_size(Pieces pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    return size;
}

// Stops at the first failing piece, so `done` counts an unbroken run of the joined text.
descriptor::Written write_pieces(int fd, Pieces pieces) {
    descriptor::Written all;
    for (std::string_view piece : pieces) {
        const descriptor::Written w = descriptor::write_all(fd, piece);
        all.done += w.done;
        all.error = w.error;
        if (w.error != 0) break;
    }
    return all;
}

// `done` must be exact on failure too: rewrite_in_place puts back just that many old bytes.
descriptor::Written write_pieces_at(int fd, Pieces pieces, off_t offset) {
    descriptor::Written all;
    for (std::string_view piece : pieces) {
        // Each piece starts where the last ended: from offset 0, after a piece of 10 bytes, the
        // next goes to 10.
        const descriptor::Written w =
            descriptor::write_all_at(fd, piece, offset + static_cast<off_t>(all.done));
        all.done += w.done;
        all.error = w.error;
        if (w.error != 0) break;
    }
    return all;
}

std::unexpected<error::ScaffoldError> write_failure(int code) {
    if (code == descriptor::wrote_nothing) {
        return error::fail(error::Io{error::IoError::with_message(descriptor::error_text(code))});
    }
    return error::io_failure(code);
}

bool is_errno(const error::ScaffoldError& e, int code) {
    // An error of another kind gives null here and matches no code.
    const auto* io = e.get<error::Io>();
    return io != nullptr && io->error.code == code;
}

// `mode` counts only when the flags create a file, so plain opens leave it 0.
Result<descriptor::Fd> open_file(const std::string& path, int flags, mode_t mode) {
    while (true) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0) return descriptor::Fd(fd);
        // Other codes, EEXIST or ENOENT say, go back at once for callers to test with is_errno.
        if (errno != EINTR) return error::io_failure(errno);
    }
}

} // namespace fs_util::detail
