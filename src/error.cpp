/*
 * Turns a stored error into the text the user sees. A visitor picks title, detail and hint by the
 * alternative held, the detail is cut into lines, and the report is assembled as indented pieces
 * that go to the console one at a time. An I/O error carries no hint, and its detail is the
 * system's text for the code or the stored message.
 */
#include "error.hpp"

#include "console.hpp"
#include "os_error.hpp"
#include "unicode.hpp"

namespace error {
namespace {

// Title and hint are views, so they must point at string literals, which outlive the visitor; the
// detail is built at run time and is therefore owned.
struct Parts {
    std::string_view title;
    std::string detail;
    std::string_view hint; // empty for Io
};

// std::visit needs an overload for each alternative, so a new error type in the variant does not
// compile until it gets its text here.
Parts parts_of(const ScaffoldError::Variant& v) {
    struct Visitor {
        Parts operator()(const NotDjangoProject& e) const {
            return {"not a Django project",
                    "manage.py was not found in:\n  " + unicode::lossy(e.path) +
                        "\nor any parent directory.",
                    "change into your Django project root (the folder that contains manage.py), "
                    "then run brund again."};
        }
        Parts operator()(const InvalidAppName& e) const {
            return {"invalid app name",
                    "app name `" + e.label +
                        "` is not a valid Python module name.\nUse lowercase letters, digits, and "
                        "underscores (e.g. blog, my_shop).",
                    "pass a valid app label as the first argument."};
        }
        Parts operator()(const InvalidModelName& e) const {
            return {"invalid model name",
                    "model name `" + e.name + "` must be PascalCase.\nExample: Post, OrderItem",
                    "pass a PascalCase model name as the second argument."};
        }
        Parts operator()(const InvalidField& e) const {
            return {"invalid field",
                    e.message + "\nExpected format: field_name:FieldType (e.g. title:CharField).",
                    "fields use snake_case names and Django field types."};
        }
        Parts operator()(const AppNotFound& e) const {
            return {"app not found",
                    "the app `" + e.label +
                        "` is missing from this project.\nRun a full scaffold first: brund "
                        "scaffold " +
                        e.label + " ModelName field:Type",
                    "use `brund scaffold` to create the app and its files."};
        }
        Parts operator()(const FileExists& e) const {
            return {"file already exists", "refusing to overwrite:\n  " + unicode::lossy(e.path),
                    "pass --force to overwrite existing files."};
        }
        Parts operator()(const Io& e) const { return {"I/O error", e.error.text(), {}}; }
    };
    return std::visit(Visitor{}, v);
}

// Splits at line feeds, dropping a carriage return right before one; a last
// piece without a line feed counts only when it is not empty.
std::vector<std::string_view> detail_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // For "a\r\nb" the line feed is at 2, end steps back to 1 and gives "a"; start becomes 3 and
    // the rest gives "b".
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
        std::size_t end = nl;
        // Without end > start, an empty line would look at a byte that belongs to the line before,
        // or lies before the text.
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::string IoError::text() const {
    return code == 0 ? message : os_error::text(code);
}

std::vector<std::string> ScaffoldError::report() const {
    const Parts parts = parts_of(value_);
    std::vector<std::string> out;
    out.push_back("error: " + std::string(parts.title) + "\n");
    out.push_back("\n");
    // This indent adds to the one inside the detail, so a path on its own line ends up four spaces
    // in.
    for (std::string_view line : detail_lines(parts.detail)) {
        out.push_back("  " + std::string(line) + "\n");
    }
    if (!parts.hint.empty()) {
        out.push_back("\n");
        out.push_back("hint: " + std::string(parts.hint) + "\n");
    }
    return out;
}

void ScaffoldError::print() const {
    for (const std::string& piece : report()) console::err(piece);
}

} // namespace error
