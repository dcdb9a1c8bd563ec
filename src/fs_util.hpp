#pragma once
// The tool's one seam around the disk: metadata queries, folder creation,
// reading modules and the two write disciplines. The parts live in fs_util/:
// paths.cpp (names, queries, folders, links), read.cpp (modules as text),
// create.cpp (new files and write_new), replace.cpp (rewriting an existing
// file whole) and append.cpp (append_unique).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"

namespace fs_util {

// Metadata queries follow symbolic links; any failure counts as "no".
bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool is_regular_file(const std::string& path);

// `dir` and `name` joined by exactly one slash.
std::string join(std::string_view dir, std::string_view name);
// Everything before the last slash ("/" for a top-level entry, "" for none).
std::string parent(std::string_view path);

// The current folder, canonical as the kernel gives it (getcwd).
[[nodiscard]] error::Result<std::string> current_dir();
[[nodiscard]] error::Result<std::string> canonical(const std::string& path);

// The folder and every missing ancestor, 0o777 less the umask.
[[nodiscard]] error::Result<void> create_dir_all(const std::string& path);
// The same for `below` (relative) under the folder `base`, which is there:
// every level is made outermost first, without asking first; a level that
// exists as a folder counts as done.
[[nodiscard]] error::Result<void> create_dirs_below(const std::string& base,
                                                    std::string_view below);

// The whole file, which must be valid UTF-8.
[[nodiscard]] error::Result<std::string> read_text(const std::string& path);

// Whether the file, which must be valid UTF-8 as a whole, contains `needle`
// (each of `needles`, in their order). Read piece by piece, so that a large
// module costs no copy of itself, and once for all the needles.
[[nodiscard]] error::Result<bool> contains_text(const std::string& path, std::string_view needle);
[[nodiscard]] error::Result<std::vector<bool>>
contains_each(const std::string& path, std::initializer_list<std::string_view> needles);

// Whether a failed open or read says that nothing is there (a missing entry,
// a dangling link, a file where a folder should be), as a failed existence
// test would: the callers then create the file exclusively.
bool is_missing(const error::ScaffoldError& e);

// Writes the whole file; an existing one is refused unless `force`.
[[nodiscard]] error::Result<void> write_new(const std::string& path, std::string_view content,
                                            bool force);

// Appends `content` unless the module already contains `marker`. A failed
// write leaves no part of the block behind.
[[nodiscard]] error::Result<void> append_unique(const std::string& path, std::string_view marker,
                                                std::string_view content, bool force);

// Appends `content` to the existing module at `path`, whose marker test the
// caller has made; a failed write is cut back.
[[nodiscard]] error::Result<void> append(const std::string& path, std::string_view content);

// Creates the file holding `content`, unless something stands at `path`
// already (links followed; a dangling link is written through). Parent
// folders are not created, and a file that fails to be written is removed.
enum class Creation { Created, AlreadyThere };
[[nodiscard]] error::Result<Creation> create_file(const std::string& path,
                                                  std::string_view content);

// Replaces the whole text of the existing file at `path` by `pieces`, one
// after the other. Symbolic links are written through. A failed rewrite
// leaves the old bytes, mode, owner, access list and attributes.
[[nodiscard]] error::Result<void> rewrite_file(const std::string& path,
                                               std::initializer_list<std::string_view> pieces);

} // namespace fs_util
