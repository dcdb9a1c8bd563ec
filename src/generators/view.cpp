#include "generators/view.hpp"

namespace generators::view {

error::Result<void> generate_view(const context::ScaffoldContext&) {
    return error::fail(error::Io{error::IoError::with_message("not available yet")});
}

} // namespace generators::view
