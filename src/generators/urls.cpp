#include "generators/urls.hpp"

namespace generators::urls {

error::Result<void> generate_urls(const context::ScaffoldContext&) {
    return error::fail(error::Io{error::IoError::with_message("not available yet")});
}

} // namespace generators::urls
