#include "templates/generate.hpp"

namespace templates {

error::Result<void> generate_all(const context::ScaffoldContext&) {
    return error::fail(error::Io{error::IoError::with_message("not available yet")});
}

} // namespace templates
