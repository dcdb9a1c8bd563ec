/*
 * Pins the exact text that scaffold errors produce, down to spaces and line feeds. Error values
 * are built by hand, `joined` glues the pieces of their report together, and the result is
 * compared with a literal. Further tests cover how line breaks and invalid UTF-8 in a payload come
 * out.
 */
#include <gtest/gtest.h>

#include "error.hpp"

namespace {

using error::ScaffoldError;

// Joins without a separator, so the line feeds in the expected texts must come from the pieces
// themselves.
std::string joined(const ScaffoldError& e) {
    std::string out;
    for (const auto& piece : e.report()) out += piece;
    return out;
}

TEST(ErrorReport, EveryVariantRendersTitleDetailAndHint) {
    struct Case {
        ScaffoldError error;
        std::string expected;
    };
    // Detail lines are indented by two spaces, and paths that stand on their own line by four. The
    // two Io cases end after the detail, with no hint.
    const Case cases[] = {
        {error::NotDjangoProject{"/srv/x"},
         "error: not a Django project\n\n  manage.py was not found in:\n    /srv/x\n  or any "
         "parent "
         "directory.\n\nhint: change into your Django project root (the folder that contains "
         "manage.py), then run brund again.\n"},
        {error::InvalidAppName{"Blog"},
         "error: invalid app name\n\n  app name `Blog` is not a valid Python module name.\n  Use "
         "lowercase letters, digits, and underscores (e.g. blog, my_shop).\n\nhint: pass a valid "
         "app label as the first argument.\n"},
        {error::InvalidModelName{"post"},
         "error: invalid model name\n\n  model name `post` must be PascalCase.\n  Example: Post, "
         "OrderItem\n\nhint: pass a PascalCase model name as the second argument.\n"},
        {error::InvalidField{"`a` is not valid (expected name:FieldType)"},
         "error: invalid field\n\n  `a` is not valid (expected name:FieldType)\n  Expected format: "
         "field_name:FieldType (e.g. title:CharField).\n\nhint: fields use snake_case names and "
         "Django field types.\n"},
        {error::AppNotFound{"blog"},
         "error: app not found\n\n  the app `blog` is missing from this project.\n  Run a full "
         "scaffold first: brund scaffold blog ModelName field:Type\n\nhint: use `brund scaffold` "
         "to create the app and its files.\n"},
        {error::FileExists{"/p/blog/__init__.py"},
         "error: file already exists\n\n  refusing to overwrite:\n    /p/blog/__init__.py\n\nhint: "
         "pass --force to overwrite existing files.\n"},
        {error::Io{error::IoError::from_errno(2)},
         "error: I/O error\n\n  No such file or directory (os error 2)\n"},
        {error::Io{error::IoError::with_message("stream did not contain valid UTF-8")},
         "error: I/O error\n\n  stream did not contain valid UTF-8\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(c.error), c.expected);
}

TEST(ErrorReport, IoReportIsThreeLinesWithoutHint) {
    const ScaffoldError e = error::Io{error::IoError::from_errno(28)};
    const auto pieces = e.report();
    // The assertion guards the index below: the third piece is the complete detail line, with its
    // indent and line feed.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[2], "  No space left on device (os error 28)\n");
}

TEST(ErrorReport, LineFeedsInPayloadSplitAndCarriageReturnBeforeThemDisappears) {
    // The payload holds three carriage returns. The one before the line feed is dropped, the one
    // between `b` and `c` stays, and the last stays too because a backtick follows it. The text
    // after the line feed starts a new line with its own indent.
    EXPECT_EQ(joined(error::InvalidAppName{"a\r\nb\rc\r"}),
              "error: invalid app name\n\n  app name `a\n  b\rc\r` is not a valid Python module "
              "name.\n  Use lowercase letters, digits, and underscores (e.g. blog, "
              "my_shop).\n\nhint: pass a valid app label as the first argument.\n");
    // A trailing line feed ends the detail without an extra empty line.
    const ScaffoldError io = error::Io{error::IoError::with_message("x\n\ny\n")};
    // The empty middle line still gets its two-space indent.
    EXPECT_EQ(joined(io), "error: I/O error\n\n  x\n  \n  y\n");
    // A carriage return at the very end of the detail stays.
    EXPECT_EQ(joined(error::Io{error::IoError::with_message("x\r")}),
              "error: I/O error\n\n  x\r\n");
}

TEST(ErrorReport, InvalidUtf8InPathsBecomesReplacementCharacter) {
    // `\xff` and `\xfe` can never start a character, so each becomes one U+FFFD. `\xe2\x82` is the
    // start of a three-byte character cut short, and the two bytes together become a single
    // U+FFFD.
    EXPECT_EQ(joined(error::FileExists{"/p/\xff\xfe/a\xe2\x82"}),
              "error: file already exists\n\n  refusing to overwrite:\n    "
              "/p/\uFFFD\uFFFD/a\uFFFD\n\nhint: pass --force to overwrite existing files.\n");
}

} // namespace
