// Reading modules: whole, or piece by piece for a substring test. Both check
// that the text is UTF-8.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fs_util.hpp"
#include "fs_util/internal.hpp"
#include "unicode.hpp"

namespace fs_util {

using error::io_failure;

namespace {

std::unexpected<error::ScaffoldError> not_utf8() {
    return error::fail(
        error::Io{error::IoError::with_message(std::string(error::invalid_utf8_message))});
}

struct Readable {
    descriptor::Fd fd;
    std::size_t size; // as the file's metadata gives it; 0 for a folder
};

// Opens a module for reading. Only a regular file (or a folder, whose read
// then fails as such) is read: a pipe would block for a writer and a device
// could be endless, so both are refused before any read.
error::Result<Readable> open_for_reading(const std::string& path) {
    auto file = detail::open_file(path, O_RDONLY | O_NONBLOCK);
    if (!file) return error::pass(file);
    struct stat st;
    if (::fstat(file->get(), &st) != 0) return io_failure(errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        return error::fail(
            error::Io{error::IoError::with_message(std::string(error::not_regular_message))});
    }
    return Readable{std::move(*file),
                    S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0};
}

// The size the file had is read straight into the text, with no copy
// through a buffer, and the read ends there. Only a file of no known size
// (0, as a folder or a file of the system's own may give) is read through
// the chunk until the end.
error::Result<std::string> read_all(int fd, std::size_t expected) {
    std::string text;
    char chunk[65536];
    while (expected == 0 || text.size() < expected) {
        const bool direct = text.size() < expected;
        ssize_t n = 0;
        int code = 0;
        if (direct) {
            const std::size_t used = text.size();
            text.resize_and_overwrite(expected, [&](char* buffer, std::size_t) {
                n = ::read(fd, buffer + used, expected - used);
                if (n < 0) code = errno;
                return used + static_cast<std::size_t>(n > 0 ? n : 0);
            });
        } else {
            n = ::read(fd, chunk, sizeof chunk);
            if (n < 0) code = errno;
        }
        if (n < 0) {
            if (code == EINTR) continue;
            return io_failure(code);
        }
        if (n == 0) break;
        if (!direct) text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

// Where the bytes in [from, to) stop being whole sequences: before a lead
// byte near the end whose sequence has not been read completely. Bytes that
// are no UTF-8 at all are left for the validation to refuse.
std::size_t whole_sequences_end(const char* data, std::size_t from, std::size_t to) {
    for (std::size_t back = 1; back <= 4 && back <= to - from; ++back) {
        const auto byte = static_cast<unsigned char>(data[to - back]);
        if ((byte & 0xC0) == 0x80) continue; // a continuation byte
        const std::size_t length = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        return length > back ? to - back : to;
    }
    return to;
}

// Reads the file piece by piece, checking that it is UTF-8 as a whole and
// looking for each needle, also across the borders of the pieces.
error::Result<std::vector<bool>> search(int fd, std::size_t size,
                                        std::span<const std::string_view> needles) {
    // A file of known size ends there without a read to find its end.
    std::size_t left = size > 0 ? size : SIZE_MAX;
    std::size_t longest = 0;
    for (std::string_view needle : needles) longest = std::max(longest, needle.size());
    // Pieces of 64 KiB, or the whole file when it is smaller, which spares
    // a small module a large buffer; a file of no known size goes by 4 KiB.
    const std::size_t piece = size > 0 ? std::min<std::size_t>(65536, size) : 4096;
    // Room for a piece after what is kept from the one before: at most the
    // longest needle less one byte, or an unfinished sequence of three.
    const std::size_t room = piece + longest + 4;
    const auto buffer = std::make_unique_for_overwrite<char[]>(room); // no zero fill
    char* const data = buffer.get();
    std::size_t have = 0;    // bytes in the buffer
    std::size_t checked = 0; // of these, known to be valid UTF-8
    // For each needle: found, or no match of it starts before `searched`.
    std::vector<bool> found(needles.size());
    std::vector<std::size_t> searched(needles.size(), 0);
    for (std::size_t i = 0; i < needles.size(); ++i) found[i] = needles[i].empty();
    while (true) {
        const ssize_t n = ::read(fd, data + have, std::min(room - have, left));
        if (n < 0) {
            const int code = errno;
            if (code == EINTR) continue;
            return io_failure(code);
        }
        have += static_cast<std::size_t>(n);
        left -= static_cast<std::size_t>(n);
        const bool at_end = n == 0 || left == 0;
        const std::size_t whole = at_end ? have : whole_sequences_end(data, checked, have);
        if (!unicode::is_valid_utf8(std::string_view(data + checked, whole - checked))) {
            return not_utf8();
        }
        checked = whole;
        const std::string_view text(data, have);
        std::size_t keep_from = checked; // the whole file is checked even once all are found
        for (std::size_t i = 0; i < needles.size(); ++i) {
            if (found[i]) continue;
            if (text.find(needles[i], searched[i]) != std::string_view::npos) {
                found[i] = true;
                continue;
            }
            if (have >= needles[i].size()) {
                searched[i] = std::max(searched[i], have - needles[i].size() + 1);
            }
            keep_from = std::min(keep_from, searched[i]);
        }
        if (at_end) break;
        std::memmove(data, data + keep_from, have - keep_from);
        have -= keep_from;
        checked -= keep_from;
        for (std::size_t i = 0; i < needles.size(); ++i) {
            if (!found[i]) searched[i] -= keep_from;
        }
    }
    return found;
}

} // namespace

namespace detail {

Result<std::string> read_bytes(const std::string& path) {
    auto opened = open_for_reading(path);
    if (!opened) return error::pass(opened);
    try {
        return read_all(opened->fd.get(), opened->size);
    } catch (const std::bad_alloc&) {
        // A module larger than the memory the process may have.
        return io_failure(ENOMEM);
    }
}

} // namespace detail

error::Result<std::string> read_text(const std::string& path) {
    auto text = detail::read_bytes(path);
    if (text && !unicode::is_valid_utf8(*text)) return not_utf8();
    return text;
}

error::Result<std::vector<bool>> contains_each(const std::string& path,
                                               std::initializer_list<std::string_view> needles) {
    auto opened = open_for_reading(path);
    if (!opened) return error::pass(opened);
    try {
        return search(opened->fd.get(), opened->size,
                      std::span<const std::string_view>(needles.begin(), needles.size()));
    } catch (const std::bad_alloc&) {
        return io_failure(ENOMEM);
    }
}

error::Result<bool> contains_text(const std::string& path, std::string_view needle) {
    auto found = contains_each(path, {needle});
    if (!found) return error::pass(found);
    return found->front();
}

bool is_missing(const error::ScaffoldError& e) {
    return detail::is_errno(e, ENOENT) || detail::is_errno(e, ENOTDIR);
}

} // namespace fs_util
