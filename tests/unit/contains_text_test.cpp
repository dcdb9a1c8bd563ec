// contains_text reads a module piece by piece; every answer must be the one
// that reading the whole text and searching it gives, wherever the needle or
// a multi-byte character falls against the edges of the pieces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "fs_test_support.hpp"
#include "fs_util.hpp"

namespace {

constexpr std::size_t piece = 65536; // the size contains_text reads at a time

void write_file(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// `inserted` put at `at` into a text of `size` ASCII bytes.
std::string text_with(std::size_t size, std::size_t at, const std::string& inserted) {
    std::string text(size, 'x');
    for (std::size_t i = 0; i < text.size(); i += 61) text[i] = '\n';
    text.replace(at, inserted.size(), inserted);
    return text;
}

struct Case {
    std::string text;
    std::string needle;
};

std::vector<Case> cases() {
    const std::string marker = "class Post(models.Model):";
    std::vector<Case> out{
        {"", marker},
        {"", ""},
        {"class Post(models.Model)", marker}, // one byte short
        {marker, marker},
        {"class BlogPost(models.Model):", marker},
        {"\xC3", "x"},                // a lead byte without its continuation
        {"\x80", "x"},                // a stray continuation byte
        {"ok \xE2\x9C\x85 ok", "ok"}, // a whole three-byte character
    };
    // The first read fills the buffer: a piece and a little more room, so
    // its edge lies a few dozen bytes past `piece`. Every offset around it
    // gets the needle across the edge, a near miss whose first bytes match,
    // a four-byte character split there and the same character cut short.
    const std::string emoji = "\xF0\x9F\x98\x80";
    for (std::size_t at = piece - 8; at <= piece + marker.size() + 8; ++at) {
        out.push_back({text_with(2 * piece, at, marker), marker});
        out.push_back(
            {text_with(2 * piece, at, marker.substr(0, marker.size() - 1) + "!"), marker});
        std::string split = text_with(3 * piece, at, emoji);
        split.replace(3 * piece - 100, marker.size(), marker);
        out.push_back({split, marker});
        out.push_back({text_with(3 * piece, at, emoji.substr(0, 3)), marker});
    }
    // The needle found early and an invalid byte much later: still an error.
    std::string late_fault = text_with(4 * piece, 10, marker);
    late_fault[3 * piece + 7] = static_cast<char>(0xFF);
    out.push_back({late_fault, marker});
    // A text that ends inside a character, and one that ends with the needle.
    out.push_back({text_with(piece + 3, 0, "") + "\xE2\x9C", marker});
    out.push_back({text_with(piece + 1, 0, "") + marker, marker});
    return out;
}

TEST(ContainsText, AgreesWithReadingTheWholeText) {
    fs_test::TempDir dir;
    const std::string path = dir / "module.py";
    int index = 0;
    for (const Case& c : cases()) {
        write_file(path, c.text);
        const auto whole = fs_util::read_text(path);
        const auto pieces = fs_util::contains_text(path, c.needle);
        SCOPED_TRACE("case " + std::to_string(index++) + ", " + std::to_string(c.text.size()) +
                     " bytes");
        ASSERT_EQ(pieces.has_value(), whole.has_value());
        if (whole) {
            EXPECT_EQ(*pieces, whole->find(c.needle) != std::string::npos);
        } else {
            EXPECT_EQ(pieces.error().report(), whole.error().report());
        }
    }
}

TEST(ContainsText, MissingFileOrFolderIsAnIoError) {
    fs_test::TempDir dir;
    EXPECT_FALSE(fs_util::contains_text(dir / "absent.py", "x"));
    const auto folder = fs_util::contains_text(dir.path(), "x");
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().get<error::Io>(), nullptr);
}

} // namespace
