#pragma once
// The views generator: the five class-based views appended to views.py.

#include "context.hpp"
#include "error.hpp"

namespace generators::view {

// Appends the five class-based views unless views.py holds them.
[[nodiscard]] error::Result<void> generate_view(const context::ScaffoldContext& ctx);

} // namespace generators::view
