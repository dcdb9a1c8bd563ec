#include "generators/form.hpp"

namespace generators::form {

error::Result<void> generate_form(const context::ScaffoldContext&) {
    return error::fail(error::Io{error::IoError::with_message("not available yet")});
}

} // namespace generators::form
