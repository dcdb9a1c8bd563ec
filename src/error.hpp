#pragma once
// The one error type of the tool and its report on standard error.

#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace error {

// An operating-system error (code != 0) or a message raised without one.
struct IoError {
    int code = 0;
    std::string message;

    static IoError from_errno(int code) { return {code, {}}; }
    static IoError with_message(std::string message) { return {0, std::move(message)}; }
    // "<description> (os error <n>)", or the message itself.
    std::string text() const;
    bool operator==(const IoError&) const = default;
};

inline constexpr std::string_view invalid_utf8_message = "stream did not contain valid UTF-8";
inline constexpr std::string_view not_regular_message = "not a regular file";

struct NotDjangoProject {
    std::string path;
    bool operator==(const NotDjangoProject&) const = default;
};
struct InvalidAppName {
    std::string label;
    bool operator==(const InvalidAppName&) const = default;
};
struct InvalidModelName {
    std::string name;
    bool operator==(const InvalidModelName&) const = default;
};
struct InvalidField {
    std::string message;
    bool operator==(const InvalidField&) const = default;
};
struct AppNotFound {
    std::string label;
    bool operator==(const AppNotFound&) const = default;
};
struct FileExists {
    std::string path;
    bool operator==(const FileExists&) const = default;
};
struct Io {
    IoError error;
    bool operator==(const Io&) const = default;
};

class ScaffoldError {
  public:
    using Variant = std::variant<NotDjangoProject, InvalidAppName, InvalidModelName, InvalidField,
                                 AppNotFound, FileExists, Io>;

    template <class V>
    requires std::is_constructible_v<Variant, V> ScaffoldError(V value)
        : value_(std::move(value)) {}

    const Variant& value() const { return value_; }
    template <class V>
    const V* get() const {
        return std::get_if<V>(&value_);
    }
    bool operator==(const ScaffoldError&) const = default;

    // The report as the pieces that `print` writes one by one.
    std::vector<std::string> report() const;
    // Writes the report to standard error, unbuffered and without colour.
    void print() const;

  private:
    Variant value_;
};

template <class T>
using Result = std::expected<T, ScaffoldError>;

[[nodiscard]] inline std::unexpected<ScaffoldError> fail(ScaffoldError e) {
    return std::unexpected(std::move(e));
}
[[nodiscard]] inline std::unexpected<ScaffoldError> io_failure(int code) {
    return fail(Io{IoError::from_errno(code)});
}

// The error of a failed result, handed up unchanged: `if (!x) return error::pass(x);`.
template <class T>
[[nodiscard]] std::unexpected<ScaffoldError> pass(Result<T>& failed) {
    return std::unexpected(std::move(failed.error()));
}

} // namespace error
