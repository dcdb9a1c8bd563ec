#pragma once
// The full scaffold: every generator of the stack in its fixed order.

#include "context.hpp"
#include "error.hpp"

namespace generators {

// App package, model, form, views, URLs and pages, stopping at the first error.
[[nodiscard]] error::Result<void> scaffold_all(const context::ScaffoldContext& ctx);

} // namespace generators
