// append_unique: a block added at the end of a module unless its marker is
// there; a failed append is cut back, so no part of the block stays.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_util.hpp"
#include "fs_util/internal.hpp"

namespace fs_util {
namespace {

// The file cut back by the `appended` bytes that this append added at its end.
void cut_back(int fd, std::size_t appended) {
    struct stat st;
    // Best effort: the write's own error is the one to report.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) >= appended) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size - static_cast<off_t>(appended));
    }
}

} // namespace

error::Result<void> append(const std::string& path, std::string_view content) {
    auto file = detail::open_file(path, O_WRONLY | O_APPEND);
    if (!file) return error::pass(file);
    const descriptor::Written w = descriptor::write_all(file->get(), content);
    if (w.error != 0) {
        cut_back(file->get(), w.done);
        return detail::write_failure(w.error);
    }
    if (const int code = file->close(); code != 0) {
        // The block may not have reached the file whole: cut it back through
        // a new descriptor.
        if (auto again = detail::open_file(path, O_WRONLY)) cut_back(again->get(), w.done);
        return error::io_failure(code);
    }
    return {};
}

error::Result<void> append_unique(const std::string& path, std::string_view marker,
                                  std::string_view content, bool /*force*/) {
    // The read answers the existence test too: only what a failed query
    // would also call absent leads to creating the module, exclusively.
    auto has = contains_text(path, marker);
    if (!has && is_missing(has.error())) {
        if (auto made = create_dir_all(parent(path)); !made) return made;
        auto created = detail::create_exclusive(path, O_APPEND);
        if (!created) return error::pass(created);
        const std::string_view pieces[] = {content};
        if (*created) return detail::fill_new_file(std::move(**created), pieces);
        // There after all (made meanwhile): tested like any module.
        has = contains_text(path, marker);
    }
    if (!has) return error::pass(has);
    if (*has) return {};
    return append(path, content);
}

} // namespace fs_util
