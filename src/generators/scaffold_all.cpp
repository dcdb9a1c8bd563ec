#include "generators/scaffold_all.hpp"

namespace generators {

error::Result<void> scaffold_all(const context::ScaffoldContext&) {
    return error::fail(error::Io{error::IoError::with_message("not available yet")});
}

} // namespace generators
