// The error report: every variant with any payload gives the title line, an
// empty line, the detail split at line feeds (a CR before a LF dropped, an
// empty last piece dropped) and indented, then the hint unless it is an Io.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "error.hpp"
#include "unicode.hpp"

namespace {

// The three texts of a report before the detail is cut into lines and indented. An empty hint
// means that no hint block is expected at all.
struct Expected {
    std::string title;
    std::string detail;
    std::string hint;
};

// The case numbers must stay in step with make(): the same kind picks the variant there and the
// wording here, so renumbering one switch alone makes the comparison fail.
Expected expected_for(unsigned kind, const std::string& payload, int code) {
    // Only cases 0 and 5 use this lossy form. The others insert the payload's raw bytes, so their
    // reports may hold invalid UTF-8.
    const std::string path = unicode::lossy(payload);
    switch (kind) {
    case 0:
        return {"not a Django project",
                "manage.py was not found in:\n  " + path + "\nor any parent directory.",
                "change into your Django project root (the folder that contains manage.py), then "
                "run brund again."};
    case 1:
        return {"invalid app name",
                "app name `" + payload +
                    "` is not a valid Python module name.\nUse lowercase letters, digits, and "
                    "underscores (e.g. blog, my_shop).",
                "pass a valid app label as the first argument."};
    case 2:
        return {"invalid model name",
                "model name `" + payload + "` must be PascalCase.\nExample: Post, OrderItem",
                "pass a PascalCase model name as the second argument."};
    case 3:
        return {"invalid field",
                payload + "\nExpected format: field_name:FieldType (e.g. title:CharField).",
                "fields use snake_case names and Django field types."};
    case 4:
        return {"app not found",
                "the app `" + payload +
                    "` is missing from this project.\nRun a full scaffold first: brund scaffold " +
                    payload + " ModelName field:Type",
                "use `brund scaffold` to create the app and its files."};
    case 5:
        return {"file already exists", "refusing to overwrite:\n  " + path,
                "pass --force to overwrite existing files."};
    // Kind 6. A zero code means the payload is the message; otherwise the payload is ignored and
    // the system's text is used, so on Linux code 2 gives "No such file or directory (os error
    // 2)".
    default:
        if (code == 0) return {"I/O error", payload, ""};
        return {"I/O error",
                std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")", ""};
    }
}

error::ScaffoldError make(unsigned kind, const std::string& payload, int code) {
    switch (kind) {
    case 0:
        return error::NotDjangoProject{payload};
    case 1:
        return error::InvalidAppName{payload};
    case 2:
        return error::InvalidModelName{payload};
    case 3:
        return error::InvalidField{payload};
    case 4:
        return error::AppNotFound{payload};
    case 5:
        return error::FileExists{payload};
    default:
        return error::Io{code == 0 ? error::IoError::with_message(payload)
                                   : error::IoError::from_errno(code)};
    }
}

// Payloads may hold line feeds of their own, so one payload can spread over several lines.
// "a\r\n\nb" gives "a", "" and "b": empty lines in the middle stay, and just one CR goes before
// each LF.
std::vector<std::string> detail_lines(const std::string& detail) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : detail) {
        if (c == '\n') {
            if (!current.empty() && current.back() == '\r') current.pop_back();
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // "a\n" gives only "a", and an empty detail, as from an Io with an empty message, gives no
    // lines. A CR at the very end with no LF after it is kept.
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

} // namespace

// Input: one byte choosing the variant, for Io four bytes of error number
// (zero: a message instead), then the payload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned kind = data[0] % 7;
    std::size_t at = 1;
    int code = 0;
    // A shorter input of this kind keeps code at zero, and everything after the first byte becomes
    // the message.
    if (kind == 6 && size >= 5) {
        std::uint32_t raw = 0;
        // Copied because data + 1 need not be aligned for a 32-bit read. A raw value of 4098 gives
        // code 2, while 4096 gives 0 and so selects the message form with the payload still
        // starting at byte 5.
        std::memcpy(&raw, data + 1, 4);
        code = static_cast<int>(raw % 4096); // errno values are small and positive
        at = 5;
    }
    // at never exceeds size here, so the length cannot wrap; an empty payload is possible, and NUL
    // bytes are kept.
    const std::string payload(reinterpret_cast<const char*>(data) + at, size - at);
    const error::ScaffoldError error = make(kind, payload, code);
    const std::vector<std::string> report = error.report();
    const Expected want = expected_for(kind, payload, code);

    std::vector<std::string> expected;
    expected.push_back("error: " + want.title + "\n");
    expected.push_back("\n");
    for (const std::string& line : detail_lines(want.detail))
        expected.push_back("  " + line + "\n");
    if (!want.hint.empty()) {
        expected.push_back("\n");
        expected.push_back("hint: " + want.hint + "\n");
    }
    // Compares piece by piece, so the same text divided differently also fails.
    FUZZ_CHECK(report == expected);
    for (const std::string& piece : report) {
        FUZZ_CHECK(!piece.empty() && piece.back() == '\n');
        // The first line feed is also the last character, so a piece is exactly one line.
        FUZZ_CHECK(piece.find('\n') == piece.size() - 1);
    }
    // Paths are shown as valid UTF-8 whatever their bytes.
    if (kind == 0 || kind == 5) {
        for (const std::string& piece : report) FUZZ_CHECK(unicode::is_valid_utf8(piece));
    }
    return 0;
}
