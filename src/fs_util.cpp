#include "fs_util.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// for a request that wrote nothing.
int write_bytes(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return -1;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

error::Result<void> write_failure(int code) {
    if (code == -1)
        return error::fail(
            error::Io{error::IoError::with_message(std::string(error::write_zero_message))});
    return io_failure(code);
}

error::Result<void> write_fd(const std::string& path, int flags, std::string_view content) {
    const int fd = open_retrying(path.c_str(), flags, 0666);
    if (fd < 0) return io_failure(errno);
    const int code = write_bytes(fd, content);
    ::close(fd);
    if (code != 0) return write_failure(code);
    return {};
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

error::Result<void> create_dir_all(const std::string& path) {
    if (path.empty()) return {};
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int first = errno;
    if (first != ENOENT) {
        if (is_dir(path)) return {};
        return io_failure(first);
    }
    const std::string up = parent(path);
    if (up.empty() || up == path) return io_failure(first);
    if (auto made = create_dir_all(up); !made) return made;
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    const int second = errno;
    if (is_dir(path)) return {};
    return io_failure(second);
}

error::Result<std::string> read_text(const std::string& path) {
    const int fd = open_retrying(path.c_str(), O_RDONLY);
    if (fd < 0) return io_failure(errno);
    std::string text;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return io_failure(code);
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!unicode::is_valid_utf8(text)) {
        return error::fail(
            error::Io{error::IoError::with_message(std::string(error::invalid_utf8_message))});
    }
    return text;
}

error::Result<void> write_new(const std::string& path, std::string_view content, bool force) {
    if (exists(path) && !force) return error::fail(error::FileExists{path});
    if (auto made = create_dir_all(parent(path)); !made) return made;
    return write_whole(path, content);
}

error::Result<void> append_unique(const std::string& path, std::string_view marker,
                                  std::string_view content, bool /*force*/) {
    if (exists(path)) {
        auto text = read_text(path);
        if (!text) return error::fail(std::move(text.error()));
        if (text->find(marker) != std::string::npos) return {};
    } else if (auto made = create_dir_all(parent(path)); !made) {
        return made;
    }
    return write_fd(path, O_WRONLY | O_CREAT | O_APPEND, content);
}

error::Result<void> write_whole(const std::string& path, std::string_view content) {
    return write_fd(path, O_WRONLY | O_CREAT | O_TRUNC, content);
}

} // namespace fs_util
