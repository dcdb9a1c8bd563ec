// New files: the exclusive create that every new file goes through, and
// write_new, which writes a whole file unless one is there.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_util.hpp"
#include "fs_util/internal.hpp"

namespace fs_util {

using error::io_failure;

namespace detail {

Result<std::optional<NewFile>> create_exclusive(const std::string& path, int flags) {
    auto direct = open_file(path, flags | O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (direct) return NewFile{std::move(*direct), path};
    if (!is_errno(direct.error(), EEXIST)) return error::pass(direct);
    return create_behind(path, flags);
}

Result<std::optional<NewFile>> create_behind(const std::string& path, int flags) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return std::nullopt;
    const int code = errno;
    // Only a link whose target is missing makes an entry that is there
    // count as absent; any other failure of the query is reported, since
    // taking it for "absent" would overwrite the file behind it.
    if (code != ENOENT) return io_failure(code);
    auto target = final_target(path);
    if (!target) return error::pass(target);
    if (target->st) return std::nullopt; // made meanwhile
    auto made = open_file(target->path, flags | O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (made) return NewFile{std::move(*made), std::move(target->path)};
    if (is_errno(made.error(), EEXIST)) return std::nullopt;
    return error::pass(made);
}

Result<void> fill_new_file(NewFile file, Pieces content) {
    int code = write_pieces(file.fd.get(), content).error;
    const int closed = file.fd.close(); // a failed close may have lost what was written
    if (code == 0) code = closed;
    if (code != 0) {
        // The path is left as absent as it was.
        ::unlink(file.path.c_str());
        return write_failure(code);
    }
    return {};
}

} // namespace detail

error::Result<void> write_new(const std::string& path, std::string_view content, bool force) {
    const std::string_view pieces[] = {content};
    // Nearly always the file is new and its folder is there: one exclusive
    // create then answers the existence test and the folder creation at once.
    auto direct = detail::open_file(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (direct) return detail::fill_new_file({std::move(*direct), path}, pieces);
    error::Result<std::optional<detail::NewFile>> created;
    if (detail::is_errno(direct.error(), EEXIST)) {
        created = detail::create_behind(path, 0);
    } else {
        // Nothing there: the folder is made first (which reports an entry
        // in its way), then the file.
        if (auto made = detail::create_missing_dirs(parent(path)); !made) return made;
        created = detail::create_exclusive(path, 0);
    }
    if (!created) return error::pass(created);
    if (*created) return detail::fill_new_file(std::move(**created), pieces);
    if (!force) return error::fail(error::FileExists{path});
    return detail::replace_existing(path, pieces);
}

error::Result<Creation> create_file(const std::string& path, std::string_view content) {
    auto created = detail::create_exclusive(path, 0);
    if (!created) return error::pass(created);
    if (!*created) return Creation::AlreadyThere;
    const std::string_view pieces[] = {content};
    if (auto filled = detail::fill_new_file(std::move(**created), pieces); !filled) {
        return error::pass(filled);
    }
    return Creation::Created;
}

} // namespace fs_util
