#pragma once
// The tool's one seam around the disk: metadata queries, folder creation,
// reading modules and the two write disciplines.

#include <string>
#include <string_view>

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

error::Result<std::string> current_dir();
error::Result<std::string> canonical(const std::string& path);

// The folder and every missing ancestor, 0o777 less the umask.
error::Result<void> create_dir_all(const std::string& path);

// The whole file, which must be valid UTF-8.
error::Result<std::string> read_text(const std::string& path);

// Whether the file, which must be valid UTF-8 as a whole, contains `needle`.
// Read piece by piece, so that a large module costs no copy of itself.
error::Result<bool> contains_text(const std::string& path, std::string_view needle);

// Writes the whole file; an existing one is refused unless `force`.
error::Result<void> write_new(const std::string& path, std::string_view content, bool force);

// Appends `content` unless the module already contains `marker`. A failed
// write leaves no part of the block behind.
error::Result<void> append_unique(const std::string& path, std::string_view marker,
                                  std::string_view content, bool force);

// Writes the whole file without the existence check (create or replace);
// parent folders are not created. Symbolic links are written through. An
// existing regular file is replaced so that a failed write leaves its old
// bytes, mode and owner; a file that was missing stays missing on failure.
error::Result<void> write_whole(const std::string& path, std::string_view content);

} // namespace fs_util
