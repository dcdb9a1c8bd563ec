#include "generators/model.hpp"

namespace generators::model {

error::Result<void> generate_model(const context::ScaffoldContext&) {
    return error::fail(error::Io{error::IoError::with_message("not available yet")});
}

} // namespace generators::model
