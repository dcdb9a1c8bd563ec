#pragma once
// File descriptors: an owner that closes exactly once, and the program's one
// loop for writing a whole text.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace descriptor {

// A move-only owner of an open descriptor, closed by `close` or by the
// destructor, whichever comes first.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            discard();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { discard(); }

    int get() const { return fd_; }

    // Closes now: 0, or the errno of a failed close. The descriptor is gone
    // either way; on Linux that holds after EINTR too, which counts as closed.
    [[nodiscard]] int close();

  private:
    void discard(); // closes without looking at the result
    int fd_ = -1;
};

// What writing a whole text did: `done` bytes went out; `error` is 0, an
// errno, or `wrote_nothing` for a request that reported zero bytes written.
struct Written {
    std::size_t done = 0;
    int error = 0;
};
inline constexpr int wrote_nothing = -1;
inline constexpr std::string_view wrote_nothing_text = "failed to write whole buffer";

// The text of a failed write's `error`: the system's, or `wrote_nothing_text`.
std::string error_text(int error);

// Hands the bytes to the system until none are left, repeating interrupted
// requests: at the file position, or (`write_all_at`) from `offset` on.
[[nodiscard]] Written write_all(int fd, std::string_view text);
[[nodiscard]] Written write_all_at(int fd, std::string_view text, off_t offset);

} // namespace descriptor
