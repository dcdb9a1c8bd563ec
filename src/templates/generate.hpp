#pragma once
// The page generator: the model's five pages written into the app's template folder.

#include "context.hpp"
#include "error.hpp"

namespace templates {

// Writes the five pages of the model into the app's template folder.
[[nodiscard]] error::Result<void> generate_all(const context::ScaffoldContext& ctx);

} // namespace templates
