#include "fs_util.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "unicode.hpp"

namespace fs_util {
namespace {

using error::io_failure;

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Hands the bytes to the system until none are left; 0 or an errno, or -1
// for a request that wrote nothing. `done` counts the bytes written. With an
// offset the bytes go there (pwrite), else to the file position.
int write_bytes(int fd, std::string_view text, std::size_t& done, off_t offset = -1) {
    done = 0;
    while (done < text.size()) {
        const char* from = text.data() + done;
        const std::size_t count = text.size() - done;
        const ssize_t n = offset < 0 ? ::write(fd, from, count)
                                     : ::pwrite(fd, from, count, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int write_bytes(int fd, std::string_view text) {
    std::size_t done;
    return write_bytes(fd, text, done);
}

} // namespace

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

// The folder and its missing ancestors, trying mkdir first: the walk up
// happens only where a level is missing.
error::Result<void> make_dirs(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int first = errno;
    if (first != ENOENT) {
        if (is_dir(path)) return {};
        return io_failure(first);
    }
    const std::string up = parent(path);
    if (up.empty() || up == path) return io_failure(first);
    if (auto made = make_dirs(up); !made) return made;
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int second = errno;
    if (is_dir(path)) return {};
    return io_failure(second);
}

} // namespace

error::Result<void> create_dir_all(const std::string& path) {
    // Asking first costs one call where the folder is there, as it nearly always is.
    if (path.empty() || is_dir(path)) return {};
    return make_dirs(path);
}

namespace {

struct Readable {
    int fd;
    std::size_t size; // as the file's metadata gives it; 0 for a folder
};

// Opens a module for reading. Only a regular file (or a folder, whose read
// then fails as such) is read: a pipe would block for a writer and a device
// could be endless, so both are refused before any read.
error::Result<Readable> open_for_reading(const std::string& path) {
    const int fd = open_retrying(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return io_failure(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return io_failure(code);
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return error::fail(
            error::Io{error::IoError::with_message(std::string(error::not_regular_message))});
    }
    return Readable{fd, S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0};
}

error::Result<std::string> read_bytes(const std::string& path) {
    const auto opened = open_for_reading(path);
    if (!opened) return error::fail(opened.error());
    const int fd = opened->fd;
    const std::size_t expected = opened->size;
    std::string text;
    // The size the file had is read straight into the text, with no copy
    // through a buffer, and the read ends there. Only a file of no known
    // size (0, as a folder or a file of the system's own may give) is read
    // through the chunk until the end.
    char chunk[65536];
    while (expected == 0 || text.size() < expected) {
        const bool direct = text.size() < expected;
        ssize_t n = 0;
        if (direct) {
            const std::size_t used = text.size();
            text.resize_and_overwrite(expected,
                                      [&n, fd, used, expected](char* buffer, std::size_t) {
                                          n = ::read(fd, buffer + used, expected - used);
                                          return used + static_cast<std::size_t>(n > 0 ? n : 0);
                                      });
        } else {
            n = ::read(fd, chunk, sizeof chunk);
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return io_failure(code);
        }
        if (n == 0) break;
        if (!direct) text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

error::Result<void> write_failure(int code) {
    if (code == -1) {
        return error::fail(
            error::Io{error::IoError::with_message(std::string(error::write_zero_message))});
    }
    return io_failure(code);
}

bool is_errno(const error::ScaffoldError& e, int code) {
    const auto* io = e.get<error::Io>();
    return io != nullptr && io->error.code == code;
}

// 0, or the errno of a failed close. EINTR is not repeated: on Linux the
// descriptor is gone by then.
int close_checked(int fd) {
    if (::close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}

// The entry that a chain of symbolic links at the last component ends at
// (the path itself when it is no link). Renames and exclusive creates aim
// there, so that a link stays a link and its target gets the text.
error::Result<std::string> final_target(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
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

std::string base_name(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct NewFile {
    int fd;
    std::string path; // the entry made, removed again when the write fails
};

// Creates a file that is absent, through a dangling link if need be; EEXIST
// when something got there first.
error::Result<NewFile> create_exclusive(const std::string& path, int flags) {
    flags |= O_WRONLY | O_CREAT | O_EXCL;
    // The common case, a plain absent entry, takes one call; a link in the
    // way (dangling, or its target made meanwhile) fails with EEXIST.
    const int direct = open_retrying(path.c_str(), flags, 0666);
    if (direct >= 0) return NewFile{direct, path};
    if (errno != EEXIST) return io_failure(errno);
    auto target = final_target(path);
    if (!target) return error::fail(std::move(target.error()));
    if (*target == path) return io_failure(EEXIST);
    const int fd = open_retrying(target->c_str(), flags, 0666);
    if (fd < 0) return io_failure(errno);
    return NewFile{fd, std::move(*target)};
}

// Writes a file just created; on failure it is removed, so that a failed
// write leaves the path as absent as it was.
error::Result<void> fill_new_file(const NewFile& file, std::string_view content) {
    int code = write_bytes(file.fd, content);
    const int closed = close_checked(file.fd);
    if (code == 0) code = closed;
    if (code != 0) {
        ::unlink(file.path.c_str());
        return write_failure(code);
    }
    return {};
}

// Replaces a regular file with a single link by a fresh one: the whole text
// goes to a temporary file beside the final target, which gets the old
// file's owner and mode and is then renamed over it. Whatever fails before
// the rename leaves the old file as it was, a killed process included.
// `true` when done; `false` when the temporary file could not be set up as
// the old file (no room for it in the folder, an owner we may not give),
// and the caller has to rewrite the file in place instead.
error::Result<bool> replace_via_temp(const std::string& path, const struct stat& old,
                                     std::string_view content) {
    auto target = final_target(path);
    if (!target) return false;
    struct stat now;
    if (::stat(target->c_str(), &now) != 0 || now.st_dev != old.st_dev ||
        now.st_ino != old.st_ino) {
        return false;
    }
    const std::string dir = parent(*target);
    std::string temp = dir.empty() ? std::string(".") : dir;
    temp.append("/.").append(base_name(*target)).append(".brund-XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // Owner first: a change of owner may clear set-id bits that the mode restores.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || ::fchmod(fd, old.st_mode & 07777) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    int code = write_bytes(fd, content);
    const int closed = close_checked(fd);
    if (code == 0) code = closed;
    if (code == 0 && ::rename(temp.c_str(), target->c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return error::fail(write_failure(code).error());
    }
    return true;
}

// Rewrites the file behind `fd` in place, for a file with several hard links
// (a rename would cut them) or one whose owner a new file cannot get. The new
// text is written over the old one from the start and the file is cut to the
// new length only once the whole text is in; when a write fails, the bytes
// overwritten so far are put back and the file is cut to its old length.
// Restoring only rewrites blocks that were just written, so it still fits a
// full disk or a size limit. A process killed in the middle can leave a mix,
// which is why the rename is preferred wherever it keeps the file's identity.
error::Result<void> rewrite_in_place(const std::string& path, int fd, const struct stat& old,
                                     std::string_view content) {
    // The old bytes, for undoing; a file we may not read is written as is.
    auto saved = read_bytes(path);
    const std::string old_text = saved ? std::move(*saved) : std::string();
    const auto old_size = static_cast<std::size_t>(old.st_size);
    auto undo = [&](std::size_t written) {
        if (!saved) return;
        std::size_t ignored = 0;
        // Best effort: the failure being undone is the one to report.
        [[maybe_unused]] const bool restored =
            write_bytes(fd, std::string_view(old_text).substr(0, written), ignored, 0) == 0 &&
            ::ftruncate(fd, static_cast<off_t>(old_size)) == 0;
    };
    std::size_t written = 0;
    if (const int code = write_bytes(fd, content, written, 0); code != 0) {
        undo(written);
        return write_failure(code);
    }
    if (content.size() < old_size && ::ftruncate(fd, static_cast<off_t>(content.size())) != 0) {
        const int code = errno;
        undo(written);
        return io_failure(code);
    }
    return {};
}

// Writes the whole text into the existing entry open as `fd` (write only).
error::Result<void> replace_existing(const std::string& path, int fd, std::string_view content) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return io_failure(code);
    }
    error::Result<void> done;
    if (!S_ISREG(st.st_mode)) {
        // A device or a pipe is written, never replaced: renaming over a
        // device node would destroy it.
        if (const int code = write_bytes(fd, content); code != 0) done = write_failure(code);
    } else {
        auto renamed = st.st_nlink == 1 ? replace_via_temp(path, st, content) : false;
        if (!renamed)
            done = error::fail(std::move(renamed.error()));
        else if (!*renamed)
            done = rewrite_in_place(path, fd, st, content);
    }
    const int closed = close_checked(fd);
    if (done && closed != 0) return io_failure(closed);
    return done;
}

} // namespace

namespace {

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

} // namespace

error::Result<bool> contains_text(const std::string& path, std::string_view needle) {
    const auto opened = open_for_reading(path);
    if (!opened) return error::fail(opened.error());
    const int fd = opened->fd;
    // A file of known size ends there without a read to find its end.
    std::size_t left = opened->size > 0 ? opened->size : SIZE_MAX;
    constexpr std::size_t piece = 65536;
    // Room for a piece after what is kept from the one before: at most the
    // needle less one byte, or an unfinished sequence of three.
    const std::size_t room = piece + needle.size() + 4;
    const auto buffer = std::make_unique_for_overwrite<char[]>(room); // no zero fill
    char* const data = buffer.get();
    std::size_t have = 0;     // bytes in the buffer
    std::size_t checked = 0;  // of these, known to be valid UTF-8
    std::size_t searched = 0; // no match of the needle starts before this
    bool found = needle.empty();
    while (true) {
        const ssize_t n = ::read(fd, data + have, std::min(room - have, left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return io_failure(code);
        }
        have += static_cast<std::size_t>(n);
        left -= static_cast<std::size_t>(n);
        const bool at_end = n == 0 || left == 0;
        const std::size_t whole = at_end ? have : whole_sequences_end(data, checked, have);
        if (!unicode::is_valid_utf8(std::string_view(data + checked, whole - checked))) {
            ::close(fd);
            return error::fail(
                error::Io{error::IoError::with_message(std::string(error::invalid_utf8_message))});
        }
        checked = whole;
        if (!found) {
            if (std::string_view(data, have).find(needle, searched) != std::string_view::npos) {
                found = true;
            } else if (have >= needle.size()) {
                searched = std::max(searched, have - needle.size() + 1);
            }
        }
        if (at_end) break;
        // The whole file is checked even once the needle is found.
        const std::size_t keep_from = found ? checked : std::min(checked, searched);
        std::memmove(data, data + keep_from, have - keep_from);
        have -= keep_from;
        checked -= keep_from;
        if (!found) searched -= keep_from;
    }
    ::close(fd);
    return found;
}

error::Result<std::string> read_text(const std::string& path) {
    auto text = read_bytes(path);
    if (text && !unicode::is_valid_utf8(*text)) {
        return error::fail(
            error::Io{error::IoError::with_message(std::string(error::invalid_utf8_message))});
    }
    return text;
}

error::Result<void> write_whole(const std::string& path, std::string_view content) {
    // Two rounds at most: a file that appears between the two opens is
    // then replaced like any existing one.
    for (int round = 0; round < 2; ++round) {
        auto created = create_exclusive(path, 0);
        if (created) return fill_new_file(*created, content);
        if (!is_errno(created.error(), EEXIST)) return error::fail(std::move(created.error()));
        const int fd = open_retrying(path.c_str(), O_WRONLY);
        if (fd >= 0) return replace_existing(path, fd, content);
        if (errno != ENOENT) return io_failure(errno);
    }
    return io_failure(EEXIST);
}

error::Result<void> write_new(const std::string& path, std::string_view content, bool force) {
    // Nearly always the file is new and its folder is there: one exclusive
    // create then answers the existence test and the folder creation at
    // once. Any other outcome takes the long way, which gives the same result.
    const int fd = open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return fill_new_file(NewFile{fd, path}, content);
    if (exists(path) && !force) return error::fail(error::FileExists{path});
    if (auto made = create_dir_all(parent(path)); !made) return made;
    return write_whole(path, content);
}

namespace {

// Appends to a module that exists; a failed write is cut back to the old
// length so that no part of the block stays behind.
error::Result<void> append_existing(const std::string& path, std::string_view content) {
    const int fd = open_retrying(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) return io_failure(errno);
    // The old length is only needed after a failure: it is the length then
    // less what this append wrote.
    const auto cut_back = [fd](std::size_t appended) {
        struct stat st;
        // Best effort: the write's own error is the one to report.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::size_t>(st.st_size) >= appended) {
            [[maybe_unused]] const int cut =
                ::ftruncate(fd, st.st_size - static_cast<off_t>(appended));
        }
    };
    std::size_t appended = 0;
    if (const int code = write_bytes(fd, content, appended); code != 0) {
        cut_back(appended);
        ::close(fd);
        return write_failure(code);
    }
    if (const int code = close_checked(fd); code != 0) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::size_t>(st.st_size) >= appended) {
            [[maybe_unused]] const int cut =
                ::truncate(path.c_str(), st.st_size - static_cast<off_t>(appended));
        }
        return io_failure(code);
    }
    return {};
}

} // namespace

error::Result<void> append_unique(const std::string& path, std::string_view marker,
                                  std::string_view content, bool /*force*/) {
    if (exists(path)) {
        auto has = contains_text(path, marker);
        if (!has) return error::fail(std::move(has.error()));
        if (*has) return {};
        return append_existing(path, content);
    }
    if (auto made = create_dir_all(parent(path)); !made) return made;
    auto created = create_exclusive(path, O_APPEND);
    if (created) return fill_new_file(*created, content);
    if (is_errno(created.error(), EEXIST)) return append_existing(path, content);
    return error::fail(std::move(created.error()));
}

} // namespace fs_util
