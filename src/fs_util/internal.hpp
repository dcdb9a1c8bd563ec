#pragma once
// What the parts of fs_util share: opening into an owner, the errors of
// failed writes, link resolution, exclusive creation and whole-file writes.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "error.hpp"
#include "descriptor.hpp"

namespace fs_util::detail {

using error::Result;

// A text handed over as consecutive pieces, so that a prefix and a large
// body need not be copied into one string first.
using Pieces = std::span<const std::string_view>;
std::size_t total_size(Pieces pieces);

// Writes the pieces at the file position, or from `offset` on.
descriptor::Written write_pieces(int fd, Pieces pieces);
descriptor::Written write_pieces_at(int fd, Pieces pieces, off_t offset);

// Io for an errno, or "failed to write whole buffer" for `descriptor::wrote_nothing`.
std::unexpected<error::ScaffoldError> write_failure(int code);
bool is_errno(const error::ScaffoldError& e, int code);

// `open`, repeated when interrupted, close-on-exec.
[[nodiscard]] Result<descriptor::Fd> open_file(const std::string& path, int flags, mode_t mode = 0);

// The entry that a chain of symbolic links at the last component ends at
// (the path itself when it is no link), with its metadata when it exists.
struct Target {
    std::string path;
    std::optional<struct stat> st; // empty: nothing there (a dangling link's end)
};
[[nodiscard]] Result<Target> final_target(const std::string& path);

std::string base_name(std::string_view path);

// create_dir_all for a folder that is probably missing: mkdir comes first.
[[nodiscard]] Result<void> create_missing_dirs(const std::string& path);

// The file's bytes, unchecked; only regular files and folders are read.
[[nodiscard]] Result<std::string> read_bytes(const std::string& path);

// A file that this run created, removed again when writing it fails.
struct NewFile {
    descriptor::Fd fd;
    std::string path;
};
// Creates `path` exclusively (O_EXCL plus `flags`, write only). When
// something is there already, the answer is empty, except for a symbolic
// link whose target is missing: the file is then made at the link's end. A
// failed query of what is there is an error, never taken for "absent".
[[nodiscard]] Result<std::optional<NewFile>> create_exclusive(const std::string& path, int flags);
// The same after the direct create has already met something at `path`.
[[nodiscard]] Result<std::optional<NewFile>> create_behind(const std::string& path, int flags);
[[nodiscard]] Result<void> fill_new_file(NewFile file, Pieces content);

// Writes the whole text into the existing entry at `path` (replace.cpp).
[[nodiscard]] Result<void> replace_existing(const std::string& path, Pieces content);

} // namespace fs_util::detail
