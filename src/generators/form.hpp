#pragma once
// The form generator: the model form block appended to forms.py.

#include <string>

#include "context.hpp"
#include "error.hpp"

namespace generators::form {

// The block for forms.py, and its class line that tells whether forms.py holds it.
std::string form_block(const context::ScaffoldContext& ctx);
std::string form_block_marker(const context::ScaffoldContext& ctx);

// Appends the model form unless forms.py holds it.
[[nodiscard]] error::Result<void> generate_form(const context::ScaffoldContext& ctx);

} // namespace generators::form
