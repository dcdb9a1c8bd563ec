#pragma once
#include "context.hpp"
#include "error.hpp"

namespace generators {

// App package, model, form, views, URLs and pages, stopping at the first error.
[[nodiscard]] error::Result<void> scaffold_all(const context::ScaffoldContext& ctx);

} // namespace generators
